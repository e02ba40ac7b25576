#include "installer/framework/accounts/account.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/framework/accounts/service_account_keys.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

namespace Key = ServiceAccountKey;

Account::Account(EnterpriseInstaller::SpecificationUnitPtr unit) : unit_(std::move(unit)) {
  if (!unit_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

bool Account::IsSystemAccount() const {
  return unit_->GetProperty(Key::kAccount) == EnterpriseInstaller::kServiceAccountSystem;
}

bool Account::IsNewAccount() const {
  return unit_->GetProperty(Key::kAccount) == EnterpriseInstaller::kServiceAccountNew;
}

Credentials Account::GetCredentials() const {
  return {unit_->GetProperty(Key::kLogin), unit_->GetProperty(Key::kPassword)};
}

bool Account::IsPasswordRequired() const {
  return unit_->HasProperty(Key::kPasswordRequired) &&
         unit_->GetProperty(Key::kPasswordRequired) == EnterpriseInstaller::kTrueValue;
}

bool Account::IsAdministratorPreferred() const {
  return unit_->GetProperty(Key::kAdministratorIsPrefered) == EnterpriseInstaller::kTrueValue;
}

void Account::SetSystemAccount() {
  unit_->SetProperty(Key::kAccount, EnterpriseInstaller::kServiceAccountSystem);
  NotifyListeners();
}

void Account::SetNewAccount() {
  unit_->SetProperty(Key::kAccount, EnterpriseInstaller::kServiceAccountNew);
  NotifyListeners();
}

void Account::SetCustomAccount(const Credentials& credentials) {
  unit_->SetProperty(Key::kAccount, EnterpriseInstaller::kServiceAccountCustom);
  unit_->SetProperty(Key::kLogin, credentials.login);
  unit_->SetProperty(Key::kPassword, credentials.password);
  NotifyListeners();
}

}  // namespace OrvaInstaller
