#pragma once

// The abstract application: owns the run's command-line processor and drives
// every run's beginning (UI language, options, log, start banner), then the
// console wizard ("quiet") or the graphical one. Every failure that reaches
// it becomes the exit code. A graphical run asked to end from outside (a
// signal, the display lost: RunEnding) ends with that request's outcome,
// logged and said on standard error, whatever the wizard answered.

#include <cstdint>
#include <memory>
#include <string>

#include "app/application/gui_wizard.h"
#include "app/command_line/options_processor.h"
#include "app/console/console_wizard_base.h"
#include "app/startup/run_ending.h"

namespace OrvaInstaller {

class Application {
 public:
  explicit Application(const std::wstring& commandLine, RunEnding& ending = RunEnding::Instance());
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  virtual ~Application() = default;

  // 0, or the code of the Common::Error that ended the run (0x627530 for any
  // other exception). Nothing escapes.
  std::uint32_t Run();

  virtual std::unique_ptr<GuiWizard> CreateWizard() = 0;
  virtual std::unique_ptr<ConsoleWizardBase> CreateConsoleWizard() = 0;
  // The command line with every secret value (passwords, tokens) as "*****".
  virtual std::wstring GetLogSafeCommandLine(const std::wstring& commandLine);

 protected:
  const std::shared_ptr<OptionsProcessor>& GetOptionsProcessor() const { return processor_; }

 private:
  std::uint32_t RunSteps();
  void SetUpLog();
  void LogBanner();
  void ApplyLanguageOption();
  std::uint32_t RunGuiWizard();
  // The outcome of a run asked to end from outside, logged and said.
  std::uint32_t EndedFromOutside(const Common::Error& outcome);

  std::shared_ptr<OptionsProcessor> processor_;
  RunEnding& ending_;
};

}  // namespace OrvaInstaller
