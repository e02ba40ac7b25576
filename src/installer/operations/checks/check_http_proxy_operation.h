#pragma once
#include <memory>
#include <string>

#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class InstallerLogicBase;

// Whether the configured HTTP proxy tunnels to the cloud service. A critical
// check raises its error; a non-critical one leaves it with the proxy
// settings and succeeds.
class CheckHttpProxyOperation : public EnterpriseInstaller::Operation {
 public:
  CheckHttpProxyOperation(std::shared_ptr<InstallerLogicBase> logic, bool critical);

  std::string GetName() override { return "CheckHttpProxyOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  void ExecuteUnsafe();

  std::shared_ptr<InstallerLogicBase> logic_;
  bool critical_;
};

}  // namespace OrvaInstaller
