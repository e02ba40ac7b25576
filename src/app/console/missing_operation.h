#pragma once

#include <string>

#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// Stands in a step's list for an operation this build does not carry: it
// fails with 0x6275A1 "The operation '{0}' is not available in this build.",
// so an unattended run never reports success for work it did not do.
class MissingOperation : public EnterpriseInstaller::Operation {
 public:
  explicit MissingOperation(std::string name) : name_(std::move(name)) {}

  std::string GetName() override { return name_; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::string name_;
};

}  // namespace OrvaInstaller
