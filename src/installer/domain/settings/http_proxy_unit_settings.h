#pragma once

// The unit "httpProxy": the proxy mode (texts in
// installer/domain/keys/setting_values.h), its address and credentials, and
// whether the agent uses it for its own traffic too.

#include <optional>

#include "installer/domain/settings/unit_settings.h"

namespace EnterpriseInstaller {

class HttpProxyUnitSettings : public UnitSettings {
 public:
  static constexpr char kMode[] = "settings.mode";
  // "host:port", a host alone, or an IPv6 literal in brackets.
  static constexpr char kAddress[] = "settings.address";
  static constexpr char kLogin[] = "settings.login";
  static constexpr char kPassword[] = "settings.password";
  static constexpr char kUseForInternalCommunications[] = "settings.useForInternalCommunications";

  // A null unit raises 0x624E20.
  explicit HttpProxyUnitSettings(SpecificationUnitPtr unit);
  static std::optional<HttpProxyUnitSettings> Find(const Specification& specification);

  std::wstring Mode() const;
  void SetMode(const std::wstring& mode) const;
  // Any mode but "none".
  bool IsEnabled() const;
  std::wstring Address() const;
  void SetAddress(const std::wstring& address) const;
  std::wstring Login() const;
  void SetLogin(const std::wstring& login) const;
  std::wstring Password() const;
  void SetPassword(const std::wstring& password) const;
  bool IsUsedForInternalCommunications() const;
  // The stored text as it stands, for the log.
  std::wstring UseForInternalCommunicationsText() const;
  void SetUsedForInternalCommunications(bool used) const;
};

}  // namespace EnterpriseInstaller
