#include "ui/wizard/accounts/logon_account_check.h"

namespace OrvaInstaller {

Common::Error CheckLogonAccount(const InstallerLogicBase& logic,
                                const std::shared_ptr<AdministratorRequiredCallback>& query, const Account& account,
                                const Credentials& credentials) {
  if (logic.IsMstMode()) return {};
  bool administratorPreferred = false;
  try {
    administratorPreferred = account.IsAdministratorPreferred();
  } catch (const Common::Error& error) {
    // A component whose unit lacks the setting: its name goes into the error
    // line instead of ending the wizard.
    return error;
  }
  return CheckCredentialsForService(credentials, query, administratorPreferred);
}

}  // namespace OrvaInstaller
