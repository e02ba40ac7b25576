// Copying and hashing a 512 MiB file through the file layer, against cp and
// md5sum on the same file in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/paths/file_system_root.h"
#include "files/paths/file_utilities.h"
#include "platform/files/drive_map.h"

namespace {

// Measures the file layer's copy and MD5 routines and, for each, a shell command that does the
// same job on the same file. All four benchmarks share one Workspace, created on first use with a
// source file of generated bytes. They ask for its paths before their loops, so creating the file
// is not timed. Each reports bytes per second over the full file size, which makes the four
// results directly comparable.
constexpr std::size_t kFileSize = std::size_t{512} << 20;
constexpr std::uint64_t kBlock = 0x10000;

// One source file for the whole run, removed at exit.
class Workspace {
 public:
  Workspace() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/bench-files-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards. Without a folder there is nothing to measure, hence the abort.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    std::vector<char> chunk(1 << 20);
    // The fixed seed gives the same bytes in every run.
    std::mt19937 random(42);
    for (char& byte : chunk) byte = static_cast<char>(random());
    std::ofstream out(Source(), std::ios::binary);
    // The 1 MiB chunk is written 512 times. The file size has to stay a multiple of the chunk
    // size, or the last write would go past it. The stream closes when the constructor ends, so
    // the data is flushed before anyone reads it.
    for (std::size_t written = 0; written < kFileSize; written += chunk.size()) out.write(chunk.data(), chunk.size());
  }
  ~Workspace() {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing, which matters in a
    // destructor that runs at exit.
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Source() const { return folder_ + "/source.bin"; }
  std::string Target() const { return folder_ + "/target.bin"; }

 private:
  std::string folder_;
};

Workspace& Files() {
  static Workspace workspace;
  return workspace;
}

void Run(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    // Each pass also pays for starting a shell and the command itself.
    if (std::system(command.c_str()) != 0) state.SkipWithError(command.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_CopyWholeFile(benchmark::State& state) {
  const std::wstring source = Platform::HostPathToWindows(Files().Source());
  const std::wstring target = Platform::HostPathToWindows(Files().Target());
  auto root = CreateFileSystemRoot();
  for (auto _ : state) {
    // Both files are opened and closed within the pass, so that cost is part of the measured copy,
    // as it is for cp.
    std::unique_ptr<ri_file> in(root->OpenI(source.c_str(), false));
    std::unique_ptr<rio_file> out(root->CreateIO(target.c_str(), false, nullptr));
    if (!in || !out || FileUtils::CopyWholeFile(in.get(), out.get(), kBlock).IsSet()) state.SkipWithError("copy");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_CpCommand(benchmark::State& state) {
  Run(state, "cp '" + Files().Source() + "' '" + Files().Target() + "'");
}

void BM_CalcMD5File(benchmark::State& state) {
  const std::wstring source = Platform::HostPathToWindows(Files().Source());
  auto root = CreateFileSystemRoot();
  for (auto _ : state) {
    std::unique_ptr<ri_file> in(root->OpenI(source.c_str(), false));
    std::uint8_t digest[16];
    if (!in || CalcMD5File(in.get(), digest, kBlock).IsSet()) state.SkipWithError("md5");
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_Md5sumCommand(benchmark::State& state) { Run(state, "md5sum '" + Files().Source() + "' > /dev/null"); }

// Wall-clock time is needed because cp and md5sum work in child processes, whose CPU time is not
// this process's own.
BENCHMARK(BM_CopyWholeFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CpCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CalcMD5File)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Md5sumCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
