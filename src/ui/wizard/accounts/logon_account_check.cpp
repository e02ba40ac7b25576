/*
 * Runs a callback on a component's service account and turns the absence of that account into a
 * returned error. Changing an account and checking a logon both go through UseServiceAccount; the
 * first shows the error under the boxes, the second hands it to its caller.
 */
#include "ui/wizard/accounts/logon_account_check.h"

#include "installer/domain/specification/specification_errors.h"
#include "installer/framework/accounts/account_management.h"
#include "ui/wizard/accounts/error_line.h"

namespace OrvaInstaller {

Common::Error UseServiceAccount(const InstallerLogicBase& logic, const std::wstring& componentId,
                                const std::function<void(Account&)>& use) {
  try {
    use(*logic.GetAccountManagement()->GetAccountFor(componentId));
  } catch (const Common::Error& error) {
    const std::uint32_t code = error.GetCode();
    // Just these two codes mean that there is no account; others travel on as the original
    // exception. Errors thrown by the callback pass through here too.
    if (code != EnterpriseInstaller::kPropertyNotFoundCode && code != kNoAccountForComponentCode) throw;
    return error;
  }
  // An unset error means the callback ran to its end.
  return {};
}

bool ChangeServiceAccount(const InstallerLogicBase& logic, const std::wstring& componentId,
                          WTLWidgets::Label* errorLine, const std::function<void(Account&)>& change) {
  const Common::Error missing = UseServiceAccount(logic, componentId, change);
  if (missing.IsSet()) ShowErrorLine(errorLine, missing.GetText());
  return !missing.IsSet();
}

Common::Error CheckLogonAccount(const InstallerLogicBase& logic,
                                const std::shared_ptr<AdministratorRequiredCallback>& query,
                                const std::wstring& componentId, const Credentials& credentials) {
  // In this mode the credentials pass unchecked, and no account is looked up.
  if (logic.IsMstMode()) return {};
  bool administratorPreferred = false;
  const Common::Error missing = UseServiceAccount(
      logic, componentId, [&](Account& account) { administratorPreferred = account.IsAdministratorPreferred(); });
  // Without an account the administrator preference is unknown, so the credentials are not
  // checked.
  if (missing.IsSet()) return missing;
  return CheckCredentialsForService(credentials, query, administratorPreferred);
}

}  // namespace OrvaInstaller
