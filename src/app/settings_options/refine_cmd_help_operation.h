#pragma once

#include <memory>
#include <string>

#include "app/settings_options/components_help.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// Completes the help of "add-components" in the logic's current
// specification before the settings options are declared
// (RefineComponentsHelp).
class RefineCmdHelpOperation : public EnterpriseInstaller::Operation {
 public:
  explicit RefineCmdHelpOperation(std::shared_ptr<InstallerLogicBase> logic) : logic_(std::move(logic)) {}

  std::string GetName() override { return "RefineCmdHelpOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override { RefineComponentsHelp(logic_->GetSpecification()); }
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
