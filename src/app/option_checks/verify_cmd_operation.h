#pragma once

#include <memory>
#include <string>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"
#include "app/option_checks/verify_command_line.h"
#include "core/installer/internal_error.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// Verifies the given options (VerifyCommandLine) of the run's processor over
// the logic's current specification, both read when it runs. Issues go to
// the consumer and never fail the operation; the caller decides what they
// mean. A null processor, logic or consumer raises 0x624E20.
class VerifyCmdOperation : public EnterpriseInstaller::Operation {
 public:
  VerifyCmdOperation(std::shared_ptr<OptionsProcessor> processor, std::shared_ptr<InstallerLogicBase> logic,
                     std::shared_ptr<EnterpriseInstaller::IssueConsumer> consumer)
      : processor_(std::move(processor)), logic_(std::move(logic)), consumer_(std::move(consumer)) {
    if (!processor_ || !logic_ || !consumer_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }

  std::string GetName() override { return "VerifyCmdOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    VerifyCommandLine(processor_, logic_->GetSpecification(), *consumer_);
  }
  void Cancel() override {}

 private:
  std::shared_ptr<OptionsProcessor> processor_;
  std::shared_ptr<InstallerLogicBase> logic_;
  std::shared_ptr<EnterpriseInstaller::IssueConsumer> consumer_;
};

}  // namespace OrvaInstaller
