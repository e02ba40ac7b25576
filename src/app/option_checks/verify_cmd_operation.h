#pragma once

#include <memory>
#include <string>

#include "app/option_checks/check.h"
#include "app/option_checks/verify_command_line.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// Verifies the given options (VerifyCommandLine) over the logic's current
// processor and specification. Issues go to the consumer and never fail the
// operation; the caller decides what they mean. `Logic` is the installer
// logic: anything with GetSpecification and GetOptionsProcessor.
template <class Logic>
class VerifyCmdOperation : public EnterpriseInstaller::Operation {
 public:
  VerifyCmdOperation(std::shared_ptr<Logic> logic, std::shared_ptr<EnterpriseInstaller::IssueConsumer> consumer)
      : logic_(std::move(logic)), consumer_(std::move(consumer)) {}

  std::string GetName() override { return "VerifyCmdOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    VerifyCommandLine(logic_->GetOptionsProcessor(), logic_->GetSpecification(), *consumer_);
  }
  void Cancel() override {}

 private:
  std::shared_ptr<Logic> logic_;
  std::shared_ptr<EnterpriseInstaller::IssueConsumer> consumer_;
};

}  // namespace OrvaInstaller
