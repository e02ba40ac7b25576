/*
 * Three independent steps that complete the specification in place, each reading it from the logic
 * and writing the chosen value back through a settings object. The language and the registration
 * mode are filled only when empty, so a value already given survives. The service account step
 * instead overrides an account type that does not fit the login beside it.
 */
#include "installer/operations/resolution/resolve_settings_operations.h"

#include <utility>

#include "core/i18n/localized_catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/product_unit_settings.h"
#include "installer/domain/settings/registration_unit_settings.h"
#include "installer/domain/settings/service_user_unit_settings.h"
#include "installer/operations/resolution/server_address.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

namespace {

namespace EI = EnterpriseInstaller;

// Runs inside the constructors' initialiser lists, so a null logic is refused before the step
// exists and Execute can dereference it untested.
std::shared_ptr<InstallerLogicBase> Checked(std::shared_ptr<InstallerLogicBase> logic) {
  if (!logic) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  return logic;
}

}  // namespace

ResolveProductLanguageOperation::ResolveProductLanguageOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(Checked(std::move(logic))) {}

void ResolveProductLanguageOperation::Execute(EI::OperationHandler&) {
  const auto product = EI::ProductUnitSettings::Get(*logic_->GetSpecification());
  if (product.Language().empty()) product.SetLanguage(Common::Utf8ToWString(Common::GetUILanguage()));
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("resolved product language: '{0}'.", product.Language()));
}

ResolveRegistrationOperation::ResolveRegistrationOperation(std::shared_ptr<InstallerLogicBase> logic,
                                                           std::string injectedAddress)
    : logic_(Checked(std::move(logic))), injectedAddress_(std::move(injectedAddress)) {}

void ResolveRegistrationOperation::Execute(EI::OperationHandler&) {
  const auto registration = EI::RegistrationUnitSettings::Find(*logic_->GetSpecification());
  if (!registration) {
    Logging::LogString(Logging::INFORMATION, nullptr, "Skipped.");
    return;
  }
  if (registration->Mode().empty()) {
    const bool transform = logic_->IsMstMode();
    std::wstring mode;
    // The tests are in order of rank: with both a login and a token given, the login decides. A
    // script outside transform mode is passed over, so a script alone ends in the last branch and
    // gives the device flow.
    if (!registration->Login().empty()) {
      mode = EI::kRegistrationByCredentials;
    } else if (!registration->RegToken().empty()) {
      mode = EI::kRegistrationByToken;
    } else if (transform && !registration->Script().empty()) {
      mode = EI::kRegistrationScript;
    } else {
      // The address is written only in this branch; one that came with a login, token or script
      // stays as it was.
      const std::string address = injectedAddress_.empty() ? GetDefaultRegistrationAddress() : injectedAddress_;
      registration->SetDcAddress(Common::Utf8ToWString(address));
      // This point is reached only with an empty token, so a transform gets the token mode with
      // the token itself still open.
      mode = transform ? EI::kRegistrationByToken : EI::kRegistrationDeviceFlow;
    }
    registration->SetMode(mode);
  }
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("mode: '{0}'.", registration->Mode()));
}

ResolveServiceAccountOperation::ResolveServiceAccountOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(Checked(std::move(logic))) {}

void ResolveServiceAccountOperation::Execute(EI::OperationHandler&) {
  auto filter = std::make_shared<EI::PropertyFilter>();
  // Units are picked by having an account property, not by name, so a further unit with that
  // property is covered without a change here.
  filter->AddPresent(EI::ServiceUserUnitSettings::kAccount);
  for (const auto& unit : logic_->GetSpecification()->GetUnits(filter)) {
    const EI::ServiceUserUnitSettings account(unit);
    // The login wins over the account type. Without a login the type is left alone, and a unit
    // already set to custom is not written again.
    if (account.Account() != EI::kServiceAccountCustom && !account.Login().empty()) {
      Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("Specify custom account for '{0}'.", unit->GetProperty("id")));
      account.SetAccount(EI::kServiceAccountCustom);
    }
  }
}

}  // namespace OrvaInstaller
