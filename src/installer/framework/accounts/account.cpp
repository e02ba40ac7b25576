/*
 * Presents a component's service account settings as three kinds of account, reading from and
 * writing to the unit's settings on each call and telling the listeners after a change.
 */
#include "installer/framework/accounts/account.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"

namespace OrvaInstaller {

Account::Account(EnterpriseInstaller::SpecificationUnitPtr unit) : settings_(std::move(unit)) {}

bool Account::IsSystemAccount() const {
  // The kind is read from the settings each time; no copy is kept here that could fall out of
  // step.
  return settings_.Account() == EnterpriseInstaller::kServiceAccountSystem;
}

bool Account::IsNewAccount() const {
  return settings_.Account() == EnterpriseInstaller::kServiceAccountNew;
}

Credentials Account::GetCredentials() const {
  return {settings_.Login(), settings_.Password()};
}

bool Account::IsPasswordRequired() const {
  return settings_.IsPasswordRequired();
}

bool Account::IsAdministratorPreferred() const {
  return settings_.IsAdministratorPreferred();
}

void Account::SetSystemAccount() {
  settings_.SetAccount(EnterpriseInstaller::kServiceAccountSystem);
  NotifyListeners();
}

void Account::SetNewAccount() {
  settings_.SetAccount(EnterpriseInstaller::kServiceAccountNew);
  NotifyListeners();
}

void Account::SetCustomAccount(const Credentials& credentials) {
  settings_.SetAccount(EnterpriseInstaller::kServiceAccountCustom);
  settings_.SetLogin(credentials.login);
  settings_.SetPassword(credentials.password);
  // Notified last, so that no listener called here finds the new login beside the old password.
  NotifyListeners();
}

}  // namespace OrvaInstaller
