#include "ui/wizard/accounts/logon_account_check.h"

namespace OrvaInstaller {

Common::Error CheckLogonAccount(const InstallerLogicBase& logic,
                                const std::shared_ptr<AdministratorRequiredCallback>& query, const Account& account,
                                const Credentials& credentials) {
  if (logic.IsMstMode()) return {};
  return CheckCredentialsForService(credentials, query, account.IsAdministratorPreferred());
}

}  // namespace OrvaInstaller
