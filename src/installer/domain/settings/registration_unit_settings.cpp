/*
 * Gives typed access to the registration unit. There is no Get, so a missing unit is an ordinary
 * answer that the caller tests for after Find. The accessors hand texts through unchanged in both
 * directions. The getters raise 0x624E81 on a key the unit lacks, so a key that may be absent is
 * tested with Has first, while the setters create it.
 */
#include "installer/domain/settings/registration_unit_settings.h"

#include <utility>

#include "installer/domain/keys/unit_names.h"

namespace EnterpriseInstaller {

RegistrationUnitSettings::RegistrationUnitSettings(SpecificationUnitPtr unit) : UnitSettings(std::move(unit)) {}

std::optional<RegistrationUnitSettings> RegistrationUnitSettings::Find(const Specification& specification) {
  if (SpecificationUnitPtr unit = specification.Find(kRegistrationUnit)) return RegistrationUnitSettings(unit);
  return std::nullopt;
}

std::wstring RegistrationUnitSettings::Mode() const { return Read(kMode); }
// Takes any text: nothing here compares it with the known mode texts, so the caller has to pass a
// valid one.
void RegistrationUnitSettings::SetMode(const std::wstring& mode) const { Write(kMode, mode); }
std::wstring RegistrationUnitSettings::Address() const { return Read(kAddress); }
void RegistrationUnitSettings::SetAddress(const std::wstring& address) const { Write(kAddress, address); }
std::wstring RegistrationUnitSettings::DcAddress() const { return Read(kDcAddress); }
// Independent of Address: writing one key leaves the other as it was, so a caller that changes
// both has to make both calls.
void RegistrationUnitSettings::SetDcAddress(const std::wstring& address) const { Write(kDcAddress, address); }
std::wstring RegistrationUnitSettings::Login() const { return Read(kLogin); }
void RegistrationUnitSettings::SetLogin(const std::wstring& login) const { Write(kLogin, login); }
std::wstring RegistrationUnitSettings::Password() const { return Read(kPassword); }
void RegistrationUnitSettings::SetPassword(const std::wstring& password) const { Write(kPassword, password); }
std::wstring RegistrationUnitSettings::AccessToken() const { return Read(kAccessToken); }
std::wstring RegistrationUnitSettings::RegToken() const { return Read(kRegToken); }
void RegistrationUnitSettings::SetRegToken(const std::wstring& token) const { Write(kRegToken, token); }
std::wstring RegistrationUnitSettings::Tenant() const { return Read(kTenant); }
std::wstring RegistrationUnitSettings::Transport() const { return Read(kTransport); }
std::wstring RegistrationUnitSettings::TransportPinnedPublicKey() const { return Read(kTransportPinnedPublicKey); }
std::wstring RegistrationUnitSettings::DeploymentTag() const { return Read(kDeploymentTag); }
std::wstring RegistrationUnitSettings::Script() const { return Read(kScript); }
std::wstring RegistrationUnitSettings::ScriptParams() const { return Read(kScriptParams); }
std::wstring RegistrationUnitSettings::ScriptBinary() const { return Read(kScriptBinary); }

}  // namespace EnterpriseInstaller
