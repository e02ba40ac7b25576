#pragma once

// The logon account of the Windows services of one component, kept in the
// component's unit: the system account, a new account the installer creates,
// or a custom account given by the user. Every comparison is exact and
// case-sensitive; a getter whose property the unit lacks raises 0x624E81.

#include <string>

#include "installer/domain/settings/service_user_unit_settings.h"
#include "installer/framework/accounts/settings_changer.h"

namespace OrvaInstaller {

struct Credentials {
  std::wstring login;
  std::wstring password;
};

class Account : public SettingsChanger {
 public:
  explicit Account(EnterpriseInstaller::SpecificationUnitPtr unit);

  bool IsSystemAccount() const;
  bool IsNewAccount() const;
  Credentials GetCredentials() const;
  // False when the unit does not say; true only for "1".
  bool IsPasswordRequired() const;
  bool IsAdministratorPreferred() const;

  // Each change notifies the listeners once, after it is written.
  void SetSystemAccount();
  void SetNewAccount();
  void SetCustomAccount(const Credentials& credentials);

 private:
  EnterpriseInstaller::ServiceUserUnitSettings settings_;
};

}  // namespace OrvaInstaller
