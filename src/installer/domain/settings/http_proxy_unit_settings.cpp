/*
 * Gives typed access to the proxy settings stored in the properties of one unit. Getters and
 * setters go straight to the unit, so a written value is what the next read works on, and the
 * setters can be const. Find gives an empty optional when the specification lacks the unit.
 */
#include "installer/domain/settings/http_proxy_unit_settings.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/domain/keys/unit_names.h"

namespace EnterpriseInstaller {

HttpProxyUnitSettings::HttpProxyUnitSettings(SpecificationUnitPtr unit) : UnitSettings(std::move(unit)) {}

std::optional<HttpProxyUnitSettings> HttpProxyUnitSettings::Find(const Specification& specification) {
  if (SpecificationUnitPtr unit = specification.Find(kHttpProxyUnit)) return HttpProxyUnitSettings(unit);
  return std::nullopt;
}

std::wstring HttpProxyUnitSettings::Mode() const { return Read(kMode); }
void HttpProxyUnitSettings::SetMode(const std::wstring& mode) const { Write(kMode, mode); }
// Compares with one exact text, so an empty or unknown mode counts as enabled.
bool HttpProxyUnitSettings::IsEnabled() const { return Mode() != kProxyModeNone; }
std::wstring HttpProxyUnitSettings::Address() const { return Read(kAddress); }
void HttpProxyUnitSettings::SetAddress(const std::wstring& address) const { Write(kAddress, address); }
std::wstring HttpProxyUnitSettings::Login() const { return Read(kLogin); }
void HttpProxyUnitSettings::SetLogin(const std::wstring& login) const { Write(kLogin, login); }
std::wstring HttpProxyUnitSettings::Password() const { return Read(kPassword); }
void HttpProxyUnitSettings::SetPassword(const std::wstring& password) const { Write(kPassword, password); }

// Interprets the same property that UseForInternalCommunicationsText returns uninterpreted; use
// this one for decisions.
bool HttpProxyUnitSettings::IsUsedForInternalCommunications() const {
  return ReadFlag(kUseForInternalCommunications);
}

std::wstring HttpProxyUnitSettings::UseForInternalCommunicationsText() const {
  return Read(kUseForInternalCommunications);
}

// Stores the flag through WriteFlag, the counterpart of the ReadFlag used above, so callers need
// not know the text form.
void HttpProxyUnitSettings::SetUsedForInternalCommunications(bool used) const {
  WriteFlag(kUseForInternalCommunications, used);
}

}  // namespace EnterpriseInstaller
