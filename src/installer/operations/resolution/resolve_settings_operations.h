#pragma once

// Steps that fill settings the user or the command line left open, so that
// later steps always find a definite value.

#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// An empty "settings.language" of the unit "product" becomes the UI language.
class ResolveProductLanguageOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit ResolveProductLanguageOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "ResolveProductLanguageOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

// An empty registration mode is decided from what was given: a login, a
// token, a script (transforms only), else the device flow (on this machine)
// or a token (for a transform) against the injected or the default address.
class ResolveRegistrationOperation : public EnterpriseInstaller::Operation {
 public:
  // `injectedAddress`: the registration address injected into the program
  // file, empty when none. A null logic is an internal error (0x624E20).
  ResolveRegistrationOperation(std::shared_ptr<InstallerLogicBase> logic, std::string injectedAddress);

  std::string GetName() override { return "ResolveRegistrationOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  std::string injectedAddress_;
};

// A component given a service login runs under a custom account.
class ResolveServiceAccountOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit ResolveServiceAccountOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "ResolveServiceAccountOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
