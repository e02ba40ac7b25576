// The whole unattended run of orva-setup on the sample set, served over
// HTTPS by nginx into a fresh machine, in interleaved pairs with a peer doing
// the same work with common tools: one curl process fetching every file and
// its ".md5" over one connection, `md5sum -c`, the prerequisite, and
// msiextract of the packages (which takes the external cabinet too). The
// same with a 1 GiB file in a package (the set is made at bench time, never
// kept), with the run's peak resident memory and that of a start alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "paired_runs.h"
#include "platform/security/cert_store.h"
#include "platform/machine/machine_root.h"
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

// Runs orva-setup with arguments to its end; its exit code and peak RSS.
RunOutcome RunSetupWith(const FreshMachine& machine, std::vector<std::string> arguments) {
  TestSupport::SpawnOptions options;
  options.environment = {"ORVA_MACHINE_ROOT=" + machine.root, "QUORBEL_SAFE_ASSERT=log"};
  arguments.insert(arguments.begin(), kSetup);
  const pid_t pid = TestSupport::SpawnProgram(arguments, options);
  RunOutcome outcome;
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return outcome;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.peakKib = usage.ru_maxrss;
  return outcome;
}

// The whole quiet run on the machine.
RunOutcome RunSetup(const FreshMachine& machine, const std::string& files) {
  return RunSetupWith(machine, {"--quiet", "--log-dir=" + machine.folder.Path("logs"), "--installation-files=" + files,
                                "--reg-token=bench-token", "--reg-address=https://cloud.test",
                                "--report-file=" + machine.folder.Path("report.txt")});
}

// The peak RSS of a start that ends at once (the help text): the program's
// code and the shared libraries it loads, which every run pays before any
// work; a run's peak less this is what its work holds.
long StartupPeakKib() {
  FreshMachine machine;
  const RunOutcome outcome = RunSetupWith(machine, {"--help"});
  return outcome.exitCode == 0 ? outcome.peakKib : -1;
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

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The peer's work on a fresh machine; its time, or a negative one on failure.
double RunPeer(const std::string& url) {
  FreshMachine machine;
  if (!machine.ready) return -1;
  const std::string cache = machine.folder.Path("cache");
  const std::string extracted = machine.folder.Path("extracted");
  fs::create_directories(cache);
  std::vector<std::string> curl = {"curl", "-sS", "--fail", "--noproxy", "*", "--cacert", kSamples + "/ca/ca.pem"};
  for (const std::string& name : kDownloads) {
    for (const std::string& file : {name, name + ".md5"}) {
      curl.insert(curl.end(), {"-o", cache + "/" + file, url + file});
    }
  }
  std::string sums = "cd \"$0\" && md5sum --quiet -c";
  for (const std::string& name : kDownloads) sums += " '" + name + ".md5'";
  TestSupport::SpawnOptions options;
  options.environment = {"ORVA_MACHINE_ROOT=" + machine.root};

  const auto start = std::chrono::steady_clock::now();
  if (TestSupport::RunProgram(curl).exitCode != 0) return -1;
  if (TestSupport::RunProgram({"/bin/sh", "-c", sums, cache}).exitCode != 0) return -1;
  fs::permissions(cache + "/OrvaRuntimeSetup.exe", fs::perms::owner_exec, fs::perm_options::add);
  if (TestSupport::RunProgram({cache + "/OrvaRuntimeSetup.exe", "/quiet", "/norestart"}, options).exitCode != 0) {
    return -1;
  }
  for (const char* package : {"AgentCore.msi", "AgentForWindows.msi", "TrayMonitor.msi"}) {
    if (TestSupport::RunProgram({"msiextract", "-C", extracted, cache + "/" + package}).exitCode != 0) return -1;
  }
  return Seconds(start);
}

// What a quiet run may hold at its peak, the program's code and libraries
// included; a run over it marks the benchmark as failed.
constexpr double kQuietRunPeakLimitMiB = 32;

// Runs orva-setup and the peer in turns over the files at url; the pairs'
// ratios and the highest peak memory of the runs.
void TimePairs(benchmark::State& state, const std::string& url) {
  BenchPairs::PairedTimes pairs;
  long peak = 0;
  for (auto _ : state) {
    FreshMachine machine;
    if (!machine.ready) return state.SkipWithError("no machine");
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = RunSetup(machine, url);
    const double ours = Seconds(start);
    if (outcome.exitCode != 0) return state.SkipWithError("the run failed");
    peak = std::max(peak, outcome.peakKib);
    state.SetIterationTime(ours);
    const double peer = RunPeer(url);
    if (peer < 0) return state.SkipWithError("the peer failed");
    pairs.Add(ours * 1000, peer * 1000);  // ms
  }
  pairs.Report(state, "orva_setup_ms", "curl_md5sum_msiextract_ms", "ratio_to_peer");
  state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024;
  state.counters["peak_rss_limit_MiB"] = kQuietRunPeakLimitMiB;
  if (static_cast<double>(peak) / 1024 >= kQuietRunPeakLimitMiB) {
    char over[96];
    std::snprintf(over, sizeof over, "the run's peak memory, %.2f MiB, is over its limit", static_cast<double>(peak) / 1024);
    return state.SkipWithError(over);
  }
  const long startup = StartupPeakKib();
  if (startup < 0) return state.SkipWithError("the help run failed");
  state.counters["startup_rss_MiB"] = static_cast<double>(startup) / 1024;
}

void BM_WholeUnattendedRunAgainstPeer(benchmark::State& state) {
  if (Server() == nullptr) return state.SkipWithError("nginx did not start");
  TimePairs(state, Server()->Url("127.0.0.1", ""));
}
BENCHMARK(BM_WholeUnattendedRunAgainstPeer)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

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

void BM_RunWithA1GiBPackageAgainstPeer(benchmark::State& state) {
  static LargeSet set;
  if (set.files.empty()) return state.SkipWithError("the large set could not be generated");
  TestSupport::SamplesServer server;
  if (server.Start(set.files)) return state.SkipWithError("nginx did not start");
  TimePairs(state, server.Url("127.0.0.1", ""));
  state.counters["package_MiB"] = static_cast<double>(set.packageBytes) / (1 << 20);
}
BENCHMARK(BM_RunWithA1GiBPackageAgainstPeer)->Unit(benchmark::kSecond)->Iterations(3)->UseManualTime();

}  // namespace
