/*
 * Describes one component's logon account for the settings summary. The account is looked up by
 * component id on each question and falls into one of three cases: system, new or custom. Only a
 * custom one is judged by its credentials, through LacksCredentials, which both the error and the
 * visibility test use.
 */
#include "ui/wizard/settings/panels/user_account_panel.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "installer/domain/experts/component_expert.h"
#include "installer/framework/accounts/account_management.h"
#include "installer/framework/settings/machine_type.h"

namespace OrvaInstaller {

namespace EI = EnterpriseInstaller;

std::wstring PanelUserAccount::GetValueText() {
  const std::shared_ptr<Account> account = Logic().GetAccountManagement()->GetAccountFor(componentId_);
  if (account->IsSystemAccount()) {
    return kind_ == kDomainControllerKind ? L"" : Common::GetLocalizedString(Common::Msg::PanelAccountSystem);
  }
  if (account->IsNewAccount()) {
    return kind_ == kDomainControllerKind
               ? L""
               : Common::Format(Common::GetLocalizedString(Common::Msg::PanelAccountNew), newAccountName_);
  }
  return account->GetCredentials().login;
}

bool PanelUserAccount::LacksCredentials() const {
  const std::shared_ptr<Account> account = Logic().GetAccountManagement()->GetAccountFor(componentId_);
  const Credentials credentials = account->GetCredentials();
  // An empty login is always a lack, an empty password only where the account requires one: login
  // "svc" without a password passes when none is required.
  return credentials.login.empty() || (credentials.password.empty() && account->IsPasswordRequired());
}

bool PanelUserAccount::HasError() {
  const std::shared_ptr<Account> account = Logic().GetAccountManagement()->GetAccountFor(componentId_);
  // System and new accounts are settled before any credentials are looked at: an error in the
  // domain controller kind, fine in the ordinary one.
  if (account->IsSystemAccount() || account->IsNewAccount()) return kind_ == kDomainControllerKind;
  const EI::SpecificationUnitPtr unit = Logic().GetSpecification()->Get(componentId_);
  if (Logic().GetComponentExpert()->GetResultingState(unit) != EI::kFeaturePresent) return false;
  return LacksCredentials();
}

bool PanelUserAccount::IsShown() {
  const MachineTypePtr machine = Logic().GetMachineType();
  const bool needsDomainControllerPage = machine->IsDomainController() || machine->IsHyperVClusterNode();
  // Exactly one kind passes for a given machine: on a cluster node the left side is true, so kind
  // 0 is hidden and kind 1 goes on.
  if (needsDomainControllerPage != (kind_ == kDomainControllerKind)) return false;
  const EI::SpecificationUnitPtr unit = Logic().GetSpecification()->Find(componentId_);
  if (!unit) return false;
  const EI::ComponentExpertPtr expert = Logic().GetComponentExpert();
  // A component about to be installed shows its account even when it is complete; the tests below
  // concern only the others.
  if (expert->GetAction(unit) == EI::kActionInstall) return true;
  // A component that will not be there afterwards needs no account.
  if (expert->GetResultingState(unit) != EI::kFeaturePresent) return false;
  const std::shared_ptr<Account> account = Logic().GetAccountManagement()->GetAccountFor(componentId_);
  if (account->IsSystemAccount() || account->IsNewAccount()) return false;
  return LacksCredentials();
}

}  // namespace OrvaInstaller
