#pragma once
// A step's operation that ends the way a package or prerequisite needing a
// machine restart ends it: with the reboot-required result.

#include <string>

#include "core/error/error.h"
#include "installer/framework/operations/installation_result_handlers.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class NeedsRestartOperation : public EnterpriseInstaller::Operation {
 public:
  std::string GetName() override { return "NeedsRestartOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    throw Common::Error(COMMON_ERROR_LOCATION, kRebootRequiredResultCode, L"Reboot required");
  }
  void Cancel() override {}
};

}  // namespace OrvaInstaller
