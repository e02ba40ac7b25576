// Reading every entry of a 200 MiB deflated archive through the zip
// directory, against `unzip -p` on the same archive, each alone and in
// interleaved pairs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "paired_runs.h"
#include "files/paths/file_system_root.h"
#include "files/zip/zip_dir.h"
#include "platform/files/drive_map.h"

namespace {

// Compares the zip directory's reading of a whole archive with the unzip tool. The shared
// Workspace has Python generate the archive once, and its size constants also give the total that
// a complete read must reach. ReadAllThroughZipDir does the work for both the standalone benchmark
// and the paired one, and its false result ends either as an error. The unzip benchmarks are
// skipped when the tool is not installed.
constexpr std::size_t kEntries = 200;
constexpr std::size_t kEntrySize = std::size_t{1} << 20;

// One archive for the whole run, removed at exit. Entries are random letters
// of a small alphabet: deflate halves them without finding long matches.
class Workspace {
 public:
  Workspace() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/bench-zip-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    // The table maps the 256 byte values evenly onto 16 characters, so each output byte carries 4
    // bits of information, which is why deflate gets it down to about half. The fixed seed repeats
    // the same data in every run.
    const std::string script =
        "import random, sys, zipfile\n"
        "random.seed(42)\n"
        "table = bytes(b'abcdefghijklmno '[i % 16] for i in range(256))\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for i in range(" + std::to_string(kEntries) + "):\n"
        "        z.writestr('data/entry%03d.txt' % i, random.randbytes(" + std::to_string(kEntrySize) +
        ").translate(table))\n";
    // The script stands between double quotes in the shell command, so it must stay free of double
    // quotes, dollar signs and backticks; its Python strings use single quotes for that reason.
    const std::string command = "python3 -c \"" + script + "\" " + Archive();
    if (std::system(command.c_str()) != 0) std::abort();
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Archive() const { return folder_ + "/archive.zip"; }

 private:
  std::string folder_;
};

Workspace& Files() {
  static Workspace workspace;
  return workspace;
}

// Reads every entry through the zip directory; false when the total is wrong.
bool ReadAllThroughZipDir(const std::wstring& archive, std::vector<char>& buffer) {
  std::unique_ptr<ri_file> file(CreateFileSystemRoot()->OpenI(archive.c_str(), false));
  // Ownership of the open archive passes to the zip directory here; file is empty afterwards.
  std::unique_ptr<si_dir> dir = CreateZipDir(std::move(file));
  if (dir == nullptr) return false;
  std::size_t total = 0;
  // A null iterator or an iteration error just ends the loop; the missing bytes then show up in
  // the total checked at the end.
  for (std::unique_ptr<i_dir::iterator> it = dir->GetIterator(); it != nullptr && !it->HasError(); it->Next()) {
    std::unique_ptr<si_file> entry(dir->OpenI(it.get(), false));
    // count starts at 1 only to enter the loop; Read then sets it, and 0 means the end of the
    // entry. With full reads, a 1 MiB entry takes 16 rounds of 64 KiB and one more that returns 0.
    for (std::size_t count = 1; entry != nullptr && count != 0;) {
      entry->Read(buffer.data(), buffer.size(), count);
      total += count;
    }
    if (entry == nullptr || entry->HasError()) return false;
  }
  benchmark::DoNotOptimize(total);
  // A complete read gives 200 * 1,048,576 = 209,715,200 bytes; any other sum counts as a failure.
  return total == kEntries * kEntrySize;
}

// The shell's own "command -v" exits with 0 only when it finds the name, so unzip itself is not
// run.
bool UnzipInstalled() { return std::system("command -v unzip >/dev/null 2>&1") == 0; }

bool UnzipToNull() { return std::system(("unzip -p " + Files().Archive() + " > /dev/null").c_str()) == 0; }

void BM_ZipDirReadAll(benchmark::State& state) {
  const std::wstring name = Platform::HostPathToWindows(Files().Archive());
  // Allocated once outside the loop and reused for every entry, so its allocation is not timed.
  std::vector<char> buffer(0x10000);
  for (auto _ : state) {
    if (!ReadAllThroughZipDir(name, buffer)) return state.SkipWithError("the archive does not read whole");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntries * kEntrySize));
}
BENCHMARK(BM_ZipDirReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipPipe(benchmark::State& state) {
  if (!UnzipInstalled()) return state.SkipWithError("unzip is not installed");
  for (auto _ : state) {
    if (!UnzipToNull()) return state.SkipWithError("unzip -p failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntries * kEntrySize));
}
BENCHMARK(BM_UnzipPipe)->Unit(benchmark::kMillisecond)->UseRealTime();

// ratio = the zip directory's read / `unzip -p`, median of interleaved pairs.
void BM_ZipDirAgainstUnzip(benchmark::State& state) {
  if (!UnzipInstalled()) return state.SkipWithError("unzip is not installed");
  const std::wstring name = Platform::HostPathToWindows(Files().Archive());
  std::vector<char> buffer(0x10000);
  // Both sides return a bool for success, the form in which the pair runner takes them.
  BenchPairs::RunTimedPairs(state, {[&] { return ReadAllThroughZipDir(name, buffer); }}, {UnzipToNull},
                            "zip_dir_ms", "unzip_ms");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntries * kEntrySize));
}
BENCHMARK(BM_ZipDirAgainstUnzip)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

}  // namespace
