// Installing a package of 2,000 small files with the installer engine,
// against extracting its cabinet with the gcab tool, each alone and in
// interleaved pairs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "paired_runs.h"
#include "platform/machine/machine_root.h"
#include "platform/msi/msi_install.h"

namespace {

namespace fs = std::filesystem;

// The number of File elements in the package and the items counted for one iteration. The names of
// two benchmarks carry 2000 too, so a change here has to be made there as well.
constexpr int kFiles = 2000;

// Runs a shell command in folder (a temporary folder of ours); true on exit 0.
bool RunIn(const std::string& folder, const std::string& command) {
  // The && keeps the command from running anywhere else when cd fails. The quotes let the folder
  // contain spaces, but it must not contain a single quote itself.
  return std::system(("cd '" + folder + "' && " + command).c_str()) == 0;
}

// A package of kFiles files of 64 bytes in one component, built once.
struct BenchPackage {
  // package and cabinet are set only after both tools have succeeded, so an empty path tells the
  // benchmarks that the build failed at some step.
  BenchPackage() {
    std::string pattern = (fs::temp_directory_path() / "orva-bench-msi-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so folder is taken from it only after the
    // call. On failure folder stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    std::ofstream wxs(folder + "/bench.wxs");
    wxs << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n"
           "<Product Id=\"{0F1E2D3C-4B5A-4968-8776-655443322110}\" Name=\"Bench\" Language=\"1033\" "
           "Version=\"1.0.0\" Manufacturer=\"Bench\" UpgradeCode=\"{1F2E3D4C-5B6A-4978-8867-756453423120}\">\n"
           "<Package InstallerVersion=\"200\" Compressed=\"yes\"/>\n"
           "<Media Id=\"1\" Cabinet=\"data.cab\" EmbedCab=\"yes\"/>\n"
           "<Directory Id=\"TARGETDIR\" Name=\"SourceDir\"><Directory Id=\"ProgramFiles64Folder\">"
           "<Directory Id=\"INSTALLDIR\" Name=\"Bench\">\n"
           "<Component Id=\"Files\" Guid=\"{2F3E4D5C-6B7A-4988-9978-867564534231}\" Win64=\"yes\">\n";
    // Each file repeats one letter chosen by its index: file 27 gives 27 % 26 = 1, so it holds 64
    // times 'b'.
    for (int i = 0; i < kFiles; ++i) {
      std::string name = "f" + std::to_string(i) + ".txt";
      // The unnamed stream closes at the end of this statement, so the file is complete before
      // wixl reads it.
      std::ofstream(folder + "/" + name) << std::string(64, static_cast<char>('a' + i % 26));
      wxs << "<File Id=\"F" << i << "\" Name=\"" << name << "\" Source=\"" << name << "\"/>\n";
    }
    wxs << "</Component></Directory></Directory></Directory>\n"
           "<Feature Id=\"Main\" Level=\"1\"><ComponentRef Id=\"Files\"/></Feature>\n"
           "</Product></Wix>\n";
    // Closed here because the stream would otherwise stay open until the constructor ends, and
    // wixl could read a file whose tail is still buffered.
    wxs.close();
    // The cabinet is taken out of the built package, so gcab unpacks the same data that the engine
    // installs.
    if (!RunIn(folder, "wixl -a x64 -o bench.msi bench.wxs && msiinfo extract bench.msi data.cab > data.cab")) return;
    package = folder + "/bench.msi";
    cabinet = folder + "/data.cab";
  }
  ~BenchPackage() {
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
  std::string folder;
  std::string package;
  std::string cabinet;
};

BenchPackage& Package() {
  // Built by the first benchmark that asks and removed at exit. The library may call a benchmark
  // function several times, and those calls share this one.
  static BenchPackage package;
  return package;
}

// The machine the engine installs into, made once under the package's folder.
bool UseBenchMachine(const BenchPackage& bench) {
  const std::string root = bench.folder + "/machine";
  // The root path is the same on every call, so a later call meets the machine made earlier; 183
  // is accepted beside 0.
  const std::uint32_t made = Platform::CreateMachine(root, Platform::kDefaultMachineProfile);
  if (made != 0 && made != 183) return false;
  Platform::SetMachineRootForTesting(root);
  return true;
}

BenchPairs::TimedSide EngineSide(const BenchPackage& bench) {
  // Widens byte by byte, which gives the right path only while it is plain ASCII.
  const std::wstring package(bench.package.begin(), bench.package.end());
  // Both lambdas hold their own copy of the path, so the side may outlive this call. The reset
  // removes the product, so the next run installs it anew.
  return {[package] { return Platform::MsiInstallProduct(package, L"") == 0; },
          [package] { Platform::MsiInstallProduct(package, L"REMOVE=ALL"); }};
}

BenchPairs::TimedSide GcabSide(const BenchPackage& bench) {
  const std::string folder = bench.folder;
  // Creating the output folder is part of the timed run. The reset deletes it, so each extraction
  // starts with an empty folder.
  return {[folder] {
            fs::create_directories(folder + "/gcab-out");
            return RunIn(folder, "gcab -x -C gcab-out data.cab");
          },
          [folder] { fs::remove_all(folder + "/gcab-out"); }};
}

void BM_EngineInstall2000Files(benchmark::State& state) {
  BenchPackage& bench = Package();
  if (bench.package.empty()) return state.SkipWithError("wixl or msiinfo missing");
  if (!UseBenchMachine(bench)) return state.SkipWithError("no machine");
  const BenchPairs::TimedSide engine = EngineSide(bench);
  for (auto _ : state) {
    if (!engine.run()) return state.SkipWithError("install failed");
    // The removal of the product is kept out of the measured time.
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  // Undoes the setting made by UseBenchMachine, which would otherwise outlast this benchmark.
  Platform::SetMachineRootForTesting("");
  state.SetItemsProcessed(state.iterations() * kFiles);
  state.SetLabel("MsiInstallProduct, records and cached package included");
}
BENCHMARK(BM_EngineInstall2000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GcabExtract2000Files(benchmark::State& state) {
  BenchPackage& bench = Package();
  if (bench.cabinet.empty()) return state.SkipWithError("wixl or msiinfo missing");
  const BenchPairs::TimedSide gcab = GcabSide(bench);
  for (auto _ : state) {
    if (!gcab.run()) return state.SkipWithError("gcab failed");
    state.PauseTiming();
    gcab.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  state.SetLabel("gcab -x of the same cabinet (the floor)");
}
// Real time is needed because gcab works in a child process, whose CPU time is not counted as this
// thread's.
BENCHMARK(BM_GcabExtract2000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

// ratio = the engine's install / gcab's extract, median of interleaved pairs.
void BM_EngineInstallAgainstGcab(benchmark::State& state) {
  BenchPackage& bench = Package();
  if (bench.package.empty()) return state.SkipWithError("wixl or msiinfo missing");
  if (!UseBenchMachine(bench)) return state.SkipWithError("no machine");
  BenchPairs::RunTimedPairs(state, EngineSide(bench), GcabSide(bench), "engine_ms", "gcab_ms");
  Platform::SetMachineRootForTesting("");
}
// With 15 pairs the median is a measured value: 0.5 * 14 + 0.5 = 7.5 is cut to index 7, the eighth
// of the sorted times. The 10th and 90th percentiles fall on indexes 1 and 13.
BENCHMARK(BM_EngineInstallAgainstGcab)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

}  // namespace
