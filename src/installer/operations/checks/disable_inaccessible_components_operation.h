#pragma once
#include <memory>
#include <string>

#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class InstallerLogicBase;

// Runs the checks a component names in "selection.disabled.checks" and
// disables the component, with the error's text as the reason, when one of
// them reports an error. Each inspector is made once per run.
class DisableInaccessibleComponentsOperation : public EnterpriseInstaller::Operation {
 public:
  explicit DisableInaccessibleComponentsOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "DisableInaccessibleComponentsOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
