#pragma once

// The abstract application: owns the run's command-line processor and drives
// every run's beginning (UI language, options, log, start banner), then the
// console wizard ("quiet") or the graphical one. Every failure that reaches
// it becomes the exit code.

#include <cstdint>
#include <memory>
#include <string>

#include "app/application/gui_wizard.h"
#include "app/command_line/options_processor.h"
#include "app/console/console_wizard_base.h"

namespace OrvaInstaller {

class Application {
 public:
  explicit Application(const std::wstring& commandLine);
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

  std::shared_ptr<OptionsProcessor> processor_;
};

}  // namespace OrvaInstaller
