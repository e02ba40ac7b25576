#pragma once

#include <memory>
#include <string>

#include "app/command_line/options_processor.h"
#include "app/settings_options/settings_options_provider.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// Declares the options of the installation files' settings schema on the
// logic's processor, which parses the command line again; its errors pass
// through. `Logic` is the installer logic: anything with GetSpecification
// and GetOptionsProcessor.
template <class Logic>
class InitializeCmdOperation : public EnterpriseInstaller::Operation {
 public:
  explicit InitializeCmdOperation(std::shared_ptr<Logic> logic) : logic_(std::move(logic)) {}

  std::string GetName() override { return "InitializeCmdOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    logic_->GetOptionsProcessor()->Add(std::make_shared<SettingsOptionsProvider>(logic_->GetSpecification()));
  }
  void Cancel() override {}

 private:
  std::shared_ptr<Logic> logic_;
};

}  // namespace OrvaInstaller
