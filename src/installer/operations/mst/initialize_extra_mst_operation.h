#pragma once

// Fills the extra transform service set: the 32-bit installer that the unit
// "remoteInstallation" names in "exe.files" is taken out of the current
// installation files and handed to the logic as ZIP installation files,
// from which it reads the extra set's specification and package repository.
// Without that unit or with an empty name it logs "Skipped." and leaves the
// extra set empty. Errors of the extraction and of the reading pass through.

#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class InitializeExtraMstOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit InitializeExtraMstOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "InitializeExtraMstOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
