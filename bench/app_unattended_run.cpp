// The whole unattended run of orva-setup on the sample set, served over
// HTTPS by nginx into a fresh machine, against the sum of its parts in the
// same run: the downloads with one curl process and the installs (the
// prerequisite and the three packages with the installer engine); and the
// peak resident memory of a run whose set carries a 1 GiB file in a package
// (the set is made at bench time, never kept).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/security/cert_store.h"
#include "platform/files/drive_map.h"
#include "platform/machine/machine_root.h"
#include "platform/msi/msi_install.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/pem_file.h"
#include "support/samples_server.h"
#include "support/spawn.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kSamples = TestSupport::SamplesDir();
const std::string kSetup = TestSupport::SetupProgram();

// The files a run of the sample set downloads: the units, the package
// tables and the files to install, each with its sum.
const std::vector<std::string> kDownloads = {
    "resource.xml",    "AgentCore.msi.db", "AgentForWindows.msi.db", "TrayMonitor.msi.db",  "AgentCore.msi",
    "AgentForWindows.msi", "AgentForWindows.cab", "TrayMonitor.msi", "OrvaRuntimeSetup.exe"};

// A fresh machine that trusts the samples' CA, in a folder of its own.
struct FreshMachine {
  TestSupport::TempFolder folder{"orva-bench-run"};
  std::string root = folder.Path("root");
  bool ready = false;
  FreshMachine() {
    if (Platform::CreateMachine(root, Platform::kDefaultMachineProfile) != 0) return;
    Platform::SetMachineRootForTesting(root);
    ready = Platform::CertAddToMachineStore("ROOT", TestSupport::PemFileToDer(kSamples + "/ca/ca.pem"), std::nullopt);
  }
  ~FreshMachine() { Platform::SetMachineRootForTesting(""); }
};

struct RunOutcome {
  int exitCode = -1;
  long peakKib = 0;
};

// Runs orva-setup to its end on the machine; its exit code and peak RSS.
RunOutcome RunSetup(const FreshMachine& machine, const std::string& files) {
  TestSupport::SpawnOptions options;
  options.environment = {"ORVA_MACHINE_ROOT=" + machine.root, "QUORBEL_SAFE_ASSERT=log"};
  const pid_t pid = TestSupport::SpawnProgram(
      {kSetup, "--quiet", "--log-dir=" + machine.folder.Path("logs"), "--installation-files=" + files,
       "--reg-token=bench-token", "--reg-address=https://cloud.test",
       "--report-file=" + machine.folder.Path("report.txt")},
      options);
  RunOutcome outcome;
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return outcome;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.peakKib = usage.ru_maxrss;
  return outcome;
}

TestSupport::SamplesServer* Server() {
  static TestSupport::SamplesServer* server = [] {
    auto* started = new TestSupport::SamplesServer;
    if (started->Start()) {
      delete started;
      return static_cast<TestSupport::SamplesServer*>(nullptr);
    }
    return started;
  }();
  return server;
}

// Times whole runs from source, each into a fresh machine, and records the
// highest peak memory of the runs.
void TimeRuns(benchmark::State& state, const std::string& source) {
  long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshMachine machine;
    if (!machine.ready) return state.SkipWithError("no machine");
    state.ResumeTiming();
    const RunOutcome outcome = RunSetup(machine, source);
    if (outcome.exitCode != 0) return state.SkipWithError("the run failed");
    peak = std::max(peak, outcome.peakKib);
  }
  state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024;
}

void BM_WholeUnattendedRun(benchmark::State& state) {
  if (Server() == nullptr) return state.SkipWithError("nginx did not start");
  TimeRuns(state, Server()->Url("127.0.0.1", ""));
}
BENCHMARK(BM_WholeUnattendedRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same work without the installer around it.
void BM_SumOfItsParts(benchmark::State& state) {
  if (Server() == nullptr) return state.SkipWithError("nginx did not start");
  double downloads = 0;
  double installs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshMachine machine;
    if (!machine.ready) return state.SkipWithError("no machine");
    const std::string cache = machine.folder.Path("cache");
    fs::create_directories(cache);
    std::vector<std::string> curl = {"curl", "-sS", "--fail", "--cacert", kSamples + "/ca/ca.pem"};
    for (const std::string& name : kDownloads) {
      for (const std::string& file : {name, name + ".md5"}) {
        curl.insert(curl.end(), {"-o", cache + "/" + file, Server()->Url("127.0.0.1", file)});
      }
    }
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    if (TestSupport::RunProgram(curl).exitCode != 0) return state.SkipWithError("curl failed");
    const auto downloaded = std::chrono::steady_clock::now();
    fs::permissions(cache + "/OrvaRuntimeSetup.exe", fs::perms::owner_exec, fs::perm_options::add);
    TestSupport::SpawnOptions options;
    options.environment = {"ORVA_MACHINE_ROOT=" + machine.root};
    if (TestSupport::RunProgram({cache + "/OrvaRuntimeSetup.exe", "/quiet", "/norestart"}, options).exitCode != 0) {
      return state.SkipWithError("the prerequisite failed");
    }
    for (const char* package : {"AgentCore.msi", "AgentForWindows.msi", "TrayMonitor.msi"}) {
      const std::wstring path = Platform::HostPathToWindows(cache + "/" + package);
      if (Platform::MsiInstallProduct(path, L"ADDLOCAL=ALL TARGETDIR=\"C:\\Program Files\\Quorbel\"") != 0) {
        return state.SkipWithError("a package install failed");
      }
    }
    const auto installed = std::chrono::steady_clock::now();
    downloads += std::chrono::duration<double>(downloaded - start).count();
    installs += std::chrono::duration<double>(installed - downloaded).count();
  }
  state.counters["downloads_ms"] = benchmark::Counter(downloads * 1000, benchmark::Counter::kAvgIterations);
  state.counters["installs_ms"] = benchmark::Counter(installs * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SumOfItsParts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sample set with a 1 GiB file added to the agent for Windows
// (bench/make_large_set.sh); made once, removed at exit.
struct LargeSet {
  TestSupport::TempFolder folder{"orva-bench-large-set"};
  std::string files;
  std::uint64_t packageBytes = 0;

  LargeSet() {
    const std::string out = folder.Path("files");
    if (TestSupport::RunProgram({"bash", TestSupport::SourceDir() + "/bench/make_large_set.sh", kSamples,
                                 TestSupport::SourceDir() + "/samples", out})
            .exitCode != 0) {
      return;
    }
    files = out;
    packageBytes = fs::file_size(files + "/AgentForWindows.cab") + fs::file_size(files + "/AgentForWindows.msi");
  }
};

void BM_PeakMemoryOfARunWithA1GiBPackage(benchmark::State& state) {
  static LargeSet set;
  if (set.files.empty()) return state.SkipWithError("the large set could not be generated");
  TestSupport::SamplesServer server;
  if (server.Start(set.files)) return state.SkipWithError("nginx did not start");
  TimeRuns(state, server.Url("127.0.0.1", ""));
  state.counters["package_MiB"] = static_cast<double>(set.packageBytes) / (1 << 20);
}
BENCHMARK(BM_PeakMemoryOfARunWithA1GiBPackage)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
