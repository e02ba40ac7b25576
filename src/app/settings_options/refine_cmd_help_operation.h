#pragma once

#include <memory>
#include <string>

#include "app/settings_options/components_help.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// Completes the help of "add-components" in the logic's specification before
// the settings options are declared (RefineComponentsHelp). `Logic` is the
// installer logic: anything whose GetSpecification gives the current one.
template <class Logic>
class RefineCmdHelpOperation : public EnterpriseInstaller::Operation {
 public:
  explicit RefineCmdHelpOperation(std::shared_ptr<Logic> logic) : logic_(std::move(logic)) {}

  std::string GetName() override { return "RefineCmdHelpOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override { RefineComponentsHelp(logic_->GetSpecification()); }
  void Cancel() override {}

 private:
  std::shared_ptr<Logic> logic_;
};

}  // namespace OrvaInstaller
