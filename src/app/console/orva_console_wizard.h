#pragma once

#include "app/console/installation_console_wizard.h"

namespace OrvaInstaller {

// The product's unattended installation: its installation files come from
// the cloud's answer for the registration address, and after the common
// tuning the registration and the uninstall protection are checked.
class OrvaConsoleWizard : public InstallationConsoleWizard {
 public:
  explicit OrvaConsoleWizard(InstallerLogicPtr logic) : InstallationConsoleWizard(std::move(logic)) {}

  void Initialize() override;
  void Tune() override;
};

}  // namespace OrvaInstaller
