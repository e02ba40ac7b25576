#pragma once

// The steps that make the installer logic build the service set that the
// following steps use: the local machine's, or the transform's.

#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class SetUpOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit SetUpOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "SetUpOperation"; }
  // The wiring's errors pass through.
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

class SetUpMstOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit SetUpMstOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "SetUpMstOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
