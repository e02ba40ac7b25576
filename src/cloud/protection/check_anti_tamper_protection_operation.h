#pragma once

// Before anything is installed: when the agent's protection service asks
// for an uninstall password, the given one must be right. A service that
// cannot be reached, or answers the status query with an error status,
// passes the check with a warning in the log.

#include <functional>
#include <memory>

#include "installer/framework/registration/anti_tamper_protection_management.h"
#include "cloud/protection/protection_client.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

inline constexpr std::uint32_t kPasswordEmpty = 0x627577;
inline constexpr std::uint32_t kPasswordIncorrect = 0x627578;

using ProtectionClientFactory = std::function<std::unique_ptr<AntiTamperProtection::Client>()>;

class CheckAntiTamperProtectionOperation : public EnterpriseInstaller::Operation {
 public:
  // A critical check raises its error; another keeps it in the management.
  CheckAntiTamperProtectionOperation(std::shared_ptr<AntiTamperProtectionManagement> management, bool critical,
                                     ProtectionClientFactory clients = &AntiTamperProtection::CreateClient);

  std::string GetName() override { return "CheckAntiTamperProtectionOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}
  void ExecuteUnsafe(EnterpriseInstaller::OperationHandler& handler);

 private:
  std::shared_ptr<AntiTamperProtectionManagement> management_;
  bool critical_;
  ProtectionClientFactory clients_;
};

}  // namespace OrvaInstaller
