#pragma once
#include <memory>

#include "core/error/error.h"
#include "installer/framework/accounts/account.h"
#include "installer/framework/accounts/service_credentials_check.h"
#include "installer/framework/logic/installer_logic_base.h"

// The check both logon-account pages make before they store a custom
// account: none while a transform is generated (the target machine is not
// this one), else the logon on this machine and, where the component prefers
// an administrator, the question about an account that is not one. The empty
// error accepts; 0x627539 means the user declined and the page shows nothing;
// any other error's text goes into the page's error line. A unit without
// "settings.serviceUser.administratorIsPrefered" answers the missing-property
// error (0x624E81), which names the setting, so the page stays.
namespace OrvaInstaller {

Common::Error CheckLogonAccount(const InstallerLogicBase& logic,
                                const std::shared_ptr<AdministratorRequiredCallback>& query, const Account& account,
                                const Credentials& credentials);

}  // namespace OrvaInstaller
