#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/error/error.h"
#include "installer/framework/accounts/account.h"
#include "installer/framework/accounts/service_credentials_check.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "ui/widgets/label.h"

// What both logon-account pages do with the component's service account.
namespace OrvaInstaller {

// Reads or changes the component's service account through `use`. Its unit
// may lack a setting the pages read (the missing-property error 0x624E81) or
// have no service account at all (0x627560): that error comes back, and its
// text names what is missing, so the page shows it and stays instead of
// ending the wizard. Any other error passes through.
Common::Error UseServiceAccount(const InstallerLogicBase& logic, const std::wstring& componentId,
                                const std::function<void(Account&)>& use);

// Makes `change` to the component's service account; when the account
// cannot be reached, shows why in `errorLine` and answers false.
bool ChangeServiceAccount(const InstallerLogicBase& logic, const std::wstring& componentId,
                          WTLWidgets::Label* errorLine, const std::function<void(Account&)>& change);

// The check both pages make before they store a custom account: none while a
// transform is generated (the target machine is not this one), else the
// logon on this machine and, where the component prefers an administrator,
// the question about an account that is not one. The empty error accepts;
// 0x627539 means the user declined and the page shows nothing; any other
// error's text goes into the page's error line, a missing setting's too.
Common::Error CheckLogonAccount(const InstallerLogicBase& logic,
                                const std::shared_ptr<AdministratorRequiredCallback>& query,
                                const std::wstring& componentId, const Credentials& credentials);

}  // namespace OrvaInstaller
