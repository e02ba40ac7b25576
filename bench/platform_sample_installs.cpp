// The three packages of the sample set installed by the installer engine into
// a fresh machine, against extracting them with common tools: `gcab -x` of the
// external cabinet and msiextract of each package.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "paired_runs.h"
#include "platform/machine/machine_root.h"
#include "platform/msi/msi_install.h"
#include "support/build_paths.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const char* const kPackages[] = {"AgentCore.msi", "AgentForWindows.msi", "TrayMonitor.msi"};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A fresh machine for every install, made before the timed part.
struct InstallSide {
  TestSupport::TempFolder folder{"orva-bench-sample-installs"};
  int machines = 0;

  bool Install() {
    const std::string files = TestSupport::SamplesDir() + "/files/";
    for (const char* package : kPackages) {
      if (Platform::MsiInstallProduct(Wide(files + package), L"ADDLOCAL=ALL") != 0) return false;
    }
    return true;
  }
  void FreshMachine() {
    Platform::SetMachineRootForTesting("");
    const std::string root = folder.Path("machine" + std::to_string(machines++));
    if (Platform::CreateMachine(root, Platform::kDefaultMachineProfile) == 0) Platform::SetMachineRootForTesting(root);
  }
};

struct ExtractSide {
  TestSupport::TempFolder folder{"orva-bench-sample-extracts"};

  bool Extract() const {
    const std::string files = TestSupport::SamplesDir() + "/files/";
    const std::string out = folder.Path("out");
    fs::create_directories(out);
    std::string command = "gcab -x -C '" + out + "' '" + files + "AgentForWindows.cab'";
    for (const char* package : kPackages) command += " && msiextract -C '" + out + "' '" + files + package + "' >/dev/null";
    return std::system(command.c_str()) == 0;
  }
  void Clear() const { fs::remove_all(folder.Path("out")); }
};

// ratio = the engine's three installs / gcab and msiextract, median of interleaved pairs.
void BM_SampleInstallsAgainstGcabAndMsiextract(benchmark::State& state) {
  InstallSide engine;
  ExtractSide tools;
  engine.FreshMachine();
  BenchPairs::RunTimedPairs(state, {[&] { return engine.Install(); }, [&] { engine.FreshMachine(); }},
                            {[&] { return tools.Extract(); }, [&] { tools.Clear(); }}, "engine_ms",
                            "gcab_msiextract_ms");
  Platform::SetMachineRootForTesting("");
}
BENCHMARK(BM_SampleInstallsAgainstGcabAndMsiextract)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

}  // namespace
