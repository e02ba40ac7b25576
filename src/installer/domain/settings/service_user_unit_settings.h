#pragma once

// The logon account of the Windows services a component installs, kept in
// the component's own unit. The presence of the account kind marks a
// component with a service account; the kinds are in
// installer/domain/keys/setting_values.h.

#include "installer/domain/settings/unit_settings.h"

namespace EnterpriseInstaller {

class ServiceUserUnitSettings : public UnitSettings {
 public:
  static constexpr char kAccount[] = "settings.serviceUser.account";
  static constexpr char kLogin[] = "settings.serviceUser.login";
  static constexpr char kPassword[] = "settings.serviceUser.password";
  // "1" when the component needs a password for its account.
  static constexpr char kPasswordRequired[] = "settings.serviceUser.passwordRequired";
  // "1" when the component should run under an administrator account.
  static constexpr char kAdministratorIsPrefered[] = "settings.serviceUser.administratorIsPrefered";

  // The component's unit; a null unit raises 0x624E20.
  explicit ServiceUserUnitSettings(SpecificationUnitPtr unit);

  std::wstring Account() const;
  void SetAccount(const std::wstring& kind) const;
  std::wstring Login() const;
  void SetLogin(const std::wstring& login) const;
  std::wstring Password() const;
  void SetPassword(const std::wstring& password) const;
  // False when the key is missing.
  bool IsPasswordRequired() const;
  bool IsAdministratorPreferred() const;
};

}  // namespace EnterpriseInstaller
