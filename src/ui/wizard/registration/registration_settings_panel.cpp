/*
 * Works out what the wizard's summary says about the registration, asking for the current
 * management object on each call instead of keeping a copy. IsShown decides whether the block
 * appears, HasError whether a value is missing or the last check failed, and GetErrorText which of
 * the two to tell. The methods only read settings and change none.
 */
#include "ui/wizard/registration/registration_settings_panel.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/domain/experts/component_filter.h"

namespace OrvaInstaller {

PanelRegistrationSettings::PanelRegistrationSettings(InstallerLogicPtr logic,
                                                     std::shared_ptr<CloudVeskManagements> managements,
                                                     WizardPage* page)
    : logic_(std::move(logic)), managements_(std::move(managements)), page_(page) {}

std::wstring PanelRegistrationSettings::GetTitle() {
  return Common::GetLocalizedString(Common::Msg::RegistrationPageTitle);
}

std::wstring PanelRegistrationSettings::GetValueText() {
  switch (Management()->GetMode()) {
    case kRegistrationSkip:
      return Common::GetLocalizedString(Common::Msg::RegistrationSkip);
    case kRegistrationByCredentials:
      return Common::GetLocalizedString(Common::Msg::RegistrationByCredentials);
    case kRegistrationByToken:
      return Common::GetLocalizedString(Common::Msg::RegistrationByToken);
    case kRegistrationDeviceFlow:
      return Common::GetLocalizedString(Common::Msg::RegistrationByConsole);
    // A script registration ends up here with an empty text; IsShown keeps the block hidden in
    // that mode.
    default:
      return L"";
  }
}

std::wstring PanelRegistrationSettings::GetErrorText() {
  const Common::Error error = Management()->GetValidationError();
  return error.IsSet() ? error.GetText() : Common::GetLocalizedString(Common::Msg::RegistrationRequired);
}

// A stored validation error counts in whatever mode. Without one, the mode's own values decide:
// credentials with an address and a login but an empty password still give true, while skip and
// script need no values.
bool PanelRegistrationSettings::HasError() {
  const std::shared_ptr<CloudVeskManagement> management = Management();
  if (management->GetValidationError().IsSet()) return true;
  switch (management->GetMode()) {
    case kRegistrationByCredentials: {
      const Credentials credentials = management->GetCredentials();
      return management->GetAddress().empty() || credentials.login.empty() || credentials.password.empty();
    }
    case kRegistrationByToken:
      return management->GetDcAddress().empty() || management->GetRegToken().empty();
    case kRegistrationDeviceFlow:
      return management->GetDcAddress().empty();
    default:
      return false;
  }
}

bool PanelRegistrationSettings::IsShown() {
  const std::shared_ptr<CloudVeskManagement> management = Management();
  const RegistrationMode mode = management->GetMode();
  if (mode == kRegistrationScript || (mode == kRegistrationSkip && !logic_->IsMstMode())) return false;
  // The mode alone does not show the block: the specification must also hold a unit that passes
  // the filter for components to install that can register.
  return logic_->GetSpecification()->HasUnits(EnterpriseInstaller::CreateComponentsToInstallFilter(
      logic_->GetComponentExpert(), management->GetRegisterableComponentsFilter()));
}

}  // namespace OrvaInstaller
