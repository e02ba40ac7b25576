#pragma once

// Copies the option "reg-address" into the registration settings: always
// into "settings.address", and into "settings.dcAddress" too for the modes
// "device-flow" and "by-token" (compared exactly). Without the option or the
// unit "registration" nothing changes and nothing is logged.

#include <memory>

#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class ResolveRegistrationAddressOperation : public EnterpriseInstaller::Operation {
 public:
  // `options` answers the command line and gives the current specification;
  // null is an internal error (0x624E20).
  explicit ResolveRegistrationAddressOperation(std::shared_ptr<CmdLogic> options);

  std::string GetName() override { return "ResolveRegistrationAddressOperation"; }
  // A property the unit lacks raises the specification's error.
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<CmdLogic> options_;
};

}  // namespace OrvaInstaller
