#pragma once

#include <memory>

#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// Recomputes the disk space the selected components need, so the checks
// after it judge the final selection and target folder.
class UpdateDiskUsageOperation : public EnterpriseInstaller::Operation {
 public:
  explicit UpdateDiskUsageOperation(std::shared_ptr<InstallerLogicBase> logic) : logic_(std::move(logic)) {}

  std::string GetName() override { return "UpdateDiskUsageOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
