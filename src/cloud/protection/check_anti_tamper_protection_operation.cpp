/*
 * Asks the protection service whether a password is needed and, only if so, has it judge the one
 * held by the management object. Execute decides what becomes of a failure.
 */
#include "cloud/protection/check_anti_tamper_protection_operation.h"

#include "cloud/protection/protection_errors.h"
#include "core/i18n/catalog.h"
#include "logging/record/log.h"
#include "net/http/http_errors.h"

namespace OrvaInstaller {

CheckAntiTamperProtectionOperation::CheckAntiTamperProtectionOperation(
    std::shared_ptr<AntiTamperProtectionManagement> management, bool critical, ProtectionClientFactory clients)
    : management_(std::move(management)), critical_(critical), clients_(std::move(clients)) {}

void CheckAntiTamperProtectionOperation::Execute(EnterpriseInstaller::OperationHandler& handler) {
  try {
    ExecuteUnsafe(handler);
  } catch (const Common::Error& error) {
    // Only Common::Error is caught, so an exception of another type leaves even a non-critical
    // check.
    if (critical_) throw;
    management_->SetCheckError(error);
  }
}

void CheckAntiTamperProtectionOperation::ExecuteUnsafe(EnterpriseInstaller::OperationHandler&) {
  const std::unique_ptr<AntiTamperProtection::Client> client = clients_();
  bool required = false;
  try {
    required = client->IsPasswordRequired();
  } catch (const Common::Error& error) {
    // The client raises kConnectFailed for a status outside 2xx, so a 500 ends here as well; a
    // reply that does not parse or lacks the boolean is raised again.
    if (error.GetCode() != Http::kTransferError && error.GetCode() != AntiTamperProtection::kConnectFailed) throw;
    // No protection service answering means no protection to pass.
    Logging::LogMessage(nullptr, "Failed to connect to Vigilor service.");
    Logging::LogError(nullptr, error);
    return;
  }
  if (!required) {
    Logging::LogMessage(nullptr, "Anti-tamper password is not required.");
    return;
  }
  const std::wstring password = management_->GetPassword();
  if (password.empty()) {
    throw Common::Error(COMMON_ERROR_LOCATION, kPasswordEmpty,
                        Common::GetLocalizedString(Common::Msg::AntiTamperPasswordEmpty));
  }
  // Outside the try above: a connection lost between the two requests is raised, not passed over.
  if (!client->CheckPassword(password)) {
    throw Common::Error(COMMON_ERROR_LOCATION, kPasswordIncorrect,
                        Common::GetLocalizedString(Common::Msg::AntiTamperPasswordIncorrect));
  }
}

}  // namespace OrvaInstaller
