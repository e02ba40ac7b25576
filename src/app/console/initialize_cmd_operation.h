#pragma once

#include <memory>
#include <string>

#include "app/command_line/options_processor.h"
#include "app/settings_options/settings_options_provider.h"
#include "core/installer/internal_error.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// Declares the options of the installation files' settings schema (the
// logic's current specification) on the run's processor, which parses the
// command line again; its errors pass through. A null processor or logic
// raises 0x624E20.
class InitializeCmdOperation : public EnterpriseInstaller::Operation {
 public:
  InitializeCmdOperation(std::shared_ptr<OptionsProcessor> processor, std::shared_ptr<InstallerLogicBase> logic)
      : processor_(std::move(processor)), logic_(std::move(logic)) {
    if (!processor_ || !logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }

  std::string GetName() override { return "InitializeCmdOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    processor_->Add(std::make_shared<SettingsOptionsProvider>(logic_->GetSpecification()));
  }
  void Cancel() override {}

 private:
  std::shared_ptr<OptionsProcessor> processor_;
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
