#pragma once

// The product's application: both wizards run over a new installer logic
// that knows the command-line processor and the settings injected into the
// program file.

#include <memory>
#include <string>

#include "app/application/application.h"
#include "installer/framework/logic/installer_logic.h"

namespace OrvaInstaller {

class OrvaApplication : public Application {
 public:
  explicit OrvaApplication(const std::wstring& commandLine) : Application(commandLine) {}

  // A logic of its own for every call. A missing or unreadable injection
  // gives one log line and empty injected data, never an error.
  InstallerLogicPtr CreateLogic();

  std::unique_ptr<GuiWizard> CreateWizard() override;
  std::unique_ptr<ConsoleWizardBase> CreateConsoleWizard() override;
};

std::unique_ptr<OrvaApplication> CreateOrvaApplication(const std::wstring& commandLine);

}  // namespace OrvaInstaller
