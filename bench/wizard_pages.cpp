// The product's wizard on the headless back end over the sample set of a
// fresh machine: the time from its construction to its first page (Install)
// shown and painted, paired with the console run's preparation over the same
// files (the steps before its installation: the same initialisation, launch
// conditions, preparation and checks); and one page switch, the Install page
// to the language page and back, each painted.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/application/orva_application.h"
#include "app/command_line/builtin_options.h"
#include "app/console/installation_console_wizard.h"
#include "app/gui/orva_wizard_inputs.h"
#include "app/log/log_directory.h"
#include "files/zip/module_zip.h"
#include "paired_runs.h"
#include "platform/files/drive_map.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_system_connect.h"
#include "support/message_pump.h"
#include "support/sample_machine.h"
#include "ui/widgets/chrome/title_corner.h"

namespace {

using namespace OrvaInstaller;
using Clock = std::chrono::steady_clock;

// The machine, its sample files and trust, made once for the program.
bool PrepareSampleMachine() {
  static TestSupport::SampleMachine* machine = nullptr;
  if (machine != nullptr) return true;
  Files::InstallModuleZip();
  machine = new TestSupport::SampleMachine;
  ::setenv("ORVA_MACHINE_ROOT", machine->Machine().Root().c_str(), 1);
  std::string logs;
  if (TestSupport::SampleSetProblem() || !TestSupport::TrustSamplesCa() ||
      !Platform::WindowsPathToHost(L"C:\\Logs", logs)) {
    return false;
  }
  std::filesystem::create_directories(logs);
  SetLogDirectory(L"C:\\Logs");
  Platform::ConnectWindowSystem();
  return true;
}

std::shared_ptr<OptionsProcessor> SampleOptions(bool quiet) {
  auto processor = CreateOptionsProcessor(std::wstring(quiet ? L"--quiet " : L"") + L"--installation-files=" +
                                          TestSupport::kSampleSetupFolder +
                                          L" --reg-token=T --reg-address=https://cloud.test");
  processor->Add(std::make_shared<InstallerOptionsProvider>());
  return processor;
}

void PumpWizardMessages() {
  Platform::MSG message;
  while (Platform::PeekMessageW(&message, Platform::Win32::PM_REMOVE)) Platform::DispatchMessageW(message);
}

// Paints what is invalid now.
void Paint(Platform::HWND window) {
  Platform::UpdateWindow(window);
  PumpWizardMessages();
}

// A wizard made and shown on a thread of its own, as on the program's main
// thread; `body` gets it once its first page is up, and the milliseconds that
// took. False when the first page never came.
bool WithWizardAtFirstPage(const std::function<void(OrvaWizard&, Platform::HWND, double)>& body) {
  bool shown = false;
  std::thread([&] {
    const auto start = Clock::now();
    OrvaWizard wizard(CreateOrvaWizardInputs(SampleOptions(false)));
    const Platform::HWND window = wizard.Create(nullptr);
    Platform::ShowWindow(window, Platform::Win32::SW_SHOW);
    shown = TestSupport::PumpMessagesUntil(
        [&] { return wizard.GetInstallPage() && wizard.GetInstallPage()->IsVisible(); }, std::chrono::minutes(1));
    if (!shown) return;
    Paint(window);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    body(wizard, window, ms);
    wizard.Close();
    PumpWizardMessages();
  }).join();
  return shown;
}

void BM_WizardFirstPageAgainstConsolePreparation(benchmark::State& state) {
  if (!PrepareSampleMachine()) return state.SkipWithError("the sample machine cannot be made");
  BenchPairs::PairedTimes times;
  bool wizardFirst = true;
  for (auto _ : state) {
    double wizardMs = 0, consoleMs = 0;
    auto timeWizard = [&] {
      return WithWizardAtFirstPage([&](OrvaWizard&, Platform::HWND, double ms) { wizardMs = ms; });
    };
    auto timeConsole = [&] {
      bool prepared = true;
      std::thread([&] {
        const auto start = Clock::now();
        try {
          InstallationConsoleWizard console(CreateOrvaRunInputs(SampleOptions(true)));
          console.Initialize();
          console.CheckLaunchConditions();
          console.Prepare();
          console.CheckCommandLineOptions();
          console.Tune();
          console.CheckInstallationOpportunity();
        } catch (const Common::Error&) {
          prepared = false;
        }
        consoleMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }).join();
      return prepared;
    };
    const bool ran = wizardFirst ? timeWizard() && timeConsole() : timeConsole() && timeWizard();
    if (!ran) return state.SkipWithError("a side failed");
    wizardFirst = !wizardFirst;
    state.SetIterationTime(wizardMs / 1000);
    times.Add(wizardMs, consoleMs);
  }
  times.Report(state, "wizard_ms", "console_ms", "ratio");
}
BENCHMARK(BM_WizardFirstPageAgainstConsolePreparation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WizardPageSwitchPainted(benchmark::State& state) {
  if (!PrepareSampleMachine()) return state.SkipWithError("the sample machine cannot be made");
  bool switched = true;
  const bool shown = WithWizardAtFirstPage([&](OrvaWizard& wizard, Platform::HWND window, double) {
    // The language page shows in place of the page area.
    WTLWidgets::Object* pageArea = wizard.GetPageArea();
    for (auto _ : state) {
      // Each way is one switch: the command, the page shown, painted.
      const auto start = Clock::now();
      wizard.OnCommand(kLanguageLinkCommand, false);
      Paint(window);
      const bool languageShown = !pageArea->IsVisible();
      wizard.OnCommand(kLanguagePageDoneCommand, false);
      Paint(window);
      const auto end = Clock::now();
      switched = switched && languageShown && pageArea->IsVisible() && wizard.GetInstallPage()->IsVisible();
      state.SetIterationTime(std::chrono::duration<double>(end - start).count() / 2);
    }
  });
  if (!shown || !switched) state.SkipWithError("the pages did not switch");
}
BENCHMARK(BM_WizardPageSwitchPainted)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
