// The three packages of the sample set installed by the installer engine into
// a fresh machine, against extracting them with common tools: `gcab -x` of the
// external cabinet and msiextract of each package.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "paired_runs.h"
#include "platform/msi/msi_install.h"
#include "support/build_paths.h"
#include "support/machine_fixture.h"
#include "support/spawn.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kSampleFiles = TestSupport::SamplesDir() + "/files/";
const char* const kPackages[] = {"AgentCore.msi", "AgentForWindows.msi", "TrayMonitor.msi"};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

bool InstallPackages() {
  for (const char* package : kPackages) {
    if (Platform::MsiInstallProduct(Wide(kSampleFiles + package), L"ADDLOCAL=ALL") != 0) return false;
  }
  return true;
}

bool ExtractPackages(const std::string& out) {
  fs::create_directories(out);
  if (!TestSupport::RunProgram({"gcab", "-x", "-C", out, kSampleFiles + "AgentForWindows.cab"}).Succeeded()) return false;
  for (const char* package : kPackages) {
    if (!TestSupport::RunProgram({"msiextract", "-C", out, kSampleFiles + package}).Succeeded()) return false;
  }
  return true;
}

// ratio = the engine's three installs / gcab and msiextract, median of interleaved pairs.
void BM_SampleInstallsAgainstGcabAndMsiextract(benchmark::State& state) {
  std::optional<TestMachine> machine;  // a fresh one for every install, made untimed
  machine.emplace();
  TestSupport::TempFolder extracted("orva-bench-sample-extracts");
  const std::string out = extracted.Path("out");
  BenchPairs::RunTimedPairs(state, {InstallPackages, [&] {
                                      machine.reset();
                                      machine.emplace();
                                    }},
                            {[&] { return ExtractPackages(out); }, [&] { fs::remove_all(out); }}, "engine_ms",
                            "gcab_msiextract_ms");
}
BENCHMARK(BM_SampleInstallsAgainstGcabAndMsiextract)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

}  // namespace
