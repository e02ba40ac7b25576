// CopyFileToDirectory of 64 MiB, 256 MiB and 1 GiB of real (non-sparse) data
// from a folder source, against cp on the same file in the same run. The
// counter peak_rss_growth_mib is the growth of the process's peak resident
// memory during the copy: it stays flat as the file grows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/threading/event.h"
#include "files/paths/file_system_root.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/files/installation_file_copy.h"
#include "platform/files/drive_map.h"
#include "support/machine_fixture.h"

namespace {

// Takes the progress calls that the copy requires and drops them, so no reporting cost is
// measured.
class NullProgress : public EnterpriseInstaller::ProgressCallback {
 public:
  void SetStage(std::uint32_t, const std::wstring&, std::uint32_t) override {}
  void SetProgress(std::uint32_t, const std::wstring&) override {}
};

// A machine of its own and one source file per size, removed at exit.
class Workspace {
 public:
  // Both paths are built from machine_, so machine_ must stay declared before them: members are
  // initialised in the order of declaration.
  Workspace() : source_(machine_.Folder() + "/source"), target_(machine_.Folder() + "/target") {
    std::filesystem::create_directories(source_);
    std::filesystem::create_directories(target_);
  }
  // Makes the file on the first request for a size and afterwards only returns its name, such as
  // "file64.bin" for 64 MiB. The reference stays valid when other sizes are added, since map nodes
  // don't move. Whole 1 MiB chunks are written, so size must be a multiple of 1 MiB for the file
  // to match it.
  const std::string& Source(std::size_t size) {
    auto [it, added] = names_.emplace(size, "file" + std::to_string(size >> 20) + ".bin");
    if (added) {
      std::vector<char> chunk(1 << 20);
      // The fixed seed gives the same data on every run.
      std::mt19937 random(42);
      for (char& byte : chunk) byte = static_cast<char>(random());
      std::ofstream out(source_ + "/" + it->second, std::ios::binary);
      for (std::size_t written = 0; written < size; written += chunk.size()) {
        chunk[written % chunk.size()] ^= 1;  // no two chunks alike
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      }
    }
    return it->second;
  }
  const std::string& SourceFolder() const { return source_; }
  const std::string& TargetFolder() const { return target_; }

 private:
  TestMachine machine_;
  std::string source_;
  std::string target_;
  std::map<std::size_t, std::string> names_;
};

Workspace& Files() {
  static Workspace workspace;
  return workspace;
}

// Peak resident set (VmHWM) in KiB; ResetPeak starts a new measurement.
long PeakKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The number starts after the six characters of "VmHWM:"; strtol skips the blanks and stops at
    // the unit, so "VmHWM:    5120 kB" gives 5120.
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}
// Writing 5 to clear_refs sets the peak back to the current resident size. The temporary stream
// closes at the end of the statement, so the write is done before the caller reads the peak.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_CopyFileToDirectory(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
  // Both calls return a reference to the same stored string, so the two iterators form one range.
  // The first call also creates the file, before any timing.
  const std::wstring name(Files().Source(size).begin(), Files().Source(size).end());
  EnterpriseInstaller::DirectoryInstallationFiles source(Platform::HostPathToWindows(Files().SourceFolder()));
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  std::unique_ptr<rio_dir> target(root->OpenDir(Platform::HostPathToWindows(Files().TargetFolder()).c_str()));
  NullProgress progress;
  Common::Event cancel(true, false);
  long growth = 0;
  for (auto _ : state) {
    // The reset must come before the reading of before; otherwise an earlier, higher peak would
    // hide the growth of this copy.
    ResetPeak();
    const long before = PeakKib();
    std::int64_t copied = 0;
    EnterpriseInstaller::CopyFileToDirectory(progress, source, *target, name, static_cast<std::int64_t>(size), copied,
                                             cancel);
    // Keeps the worst iteration: a peak going from 9000 to 9512 KiB is a growth of 512, reported
    // as 0.5 MiB.
    growth = std::max(growth, PeakKib() - before);
    if (copied != static_cast<std::int64_t>(size)) state.SkipWithError("short copy");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["peak_rss_growth_mib"] = static_cast<double>(growth) / 1024.0;
}

void BM_CpCommand(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
  // Source creates the file if needed while the command is built, so that isn't timed. The single
  // quotes protect blanks in the paths, but a path can't itself contain a single quote.
  const std::string command = "cp '" + Files().SourceFolder() + "/" + Files().Source(size) + "' '" +
                              Files().TargetFolder() + "/cp.bin'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK(BM_CopyFileToDirectory)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
// cp runs in a child process, so only wall time shows its cost.
BENCHMARK(BM_CpCommand)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
