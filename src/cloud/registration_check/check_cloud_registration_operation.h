#pragma once

// Before anything is installed: the registration settings must be usable.
// By credentials the account server is asked (login, role, reachable agent
// hosts); by token an address and a token must be given; device flow asks
// the registration server for its metadata. Other modes, and runs that
// install nothing that registers, pass at once.

#include <memory>

#include "cloud/settings/cloud_vesk_managements.h"
#include "cloud/settings/vesk_management.h"
#include "cloud/tls/installer_tls.h"
#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class CheckCloudRegistrationOperation : public EnterpriseInstaller::Operation {
 public:
  // A critical check raises its error; another records it as the
  // registration's validation error. `managements` holds the logic's
  // registration management typed. An empty CA source takes the logic's.
  CheckCloudRegistrationOperation(InstallerLogicPtr logic, std::shared_ptr<CloudVeskManagements> managements,
                                  std::shared_ptr<CmdLogic> options, bool critical, CaBundleSource caBundle = {});

  std::string GetName() override { return "CheckCloudRegistrationOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}
  void ExecuteUnsafe(EnterpriseInstaller::OperationHandler& handler);

 private:
  std::shared_ptr<CloudVeskManagement> Management() const;
  bool WillInstallRegisterableComponent(const CloudVeskManagement& management) const;
  void CheckByCredentialsMode(CloudVeskManagement& management, const std::optional<Network::HttpProxy>& proxy);
  void CheckByTokenMode(const CloudVeskManagement& management);
  void CheckDeviceFlowMode(const CloudVeskManagement& management, const std::optional<Network::HttpProxy>& proxy);

  InstallerLogicPtr logic_;
  std::shared_ptr<CloudVeskManagements> managements_;
  std::shared_ptr<CmdLogic> options_;
  bool critical_;
  CaBundleSource caBundle_;
};

}  // namespace OrvaInstaller
