#pragma once

// The vCenter or ESX host, and the credentials, that the ESX agent's unit
// ("agentForEsx") is installed with.

#include <optional>

#include "installer/domain/settings/unit_settings.h"

namespace EnterpriseInstaller {

class EsxServerUnitSettings : public UnitSettings {
 public:
  static constexpr char kHost[] = "settings.esxServer.host";
  static constexpr char kUser[] = "settings.esxServer.user";
  static constexpr char kPassword[] = "settings.esxServer.password";
  // Optional: the SHA-256 fingerprint of the host's certificate, which the
  // credentials check then trusts whoever signed it (ESX hosts mostly sign
  // their own).
  static constexpr char kThumbprint[] = "settings.esxServer.thumbprint";

  // A null unit raises 0x624E20.
  explicit EsxServerUnitSettings(SpecificationUnitPtr unit);
  static std::optional<EsxServerUnitSettings> Find(const Specification& specification);

  std::wstring Host() const;
  std::wstring User() const;
  std::wstring Password() const;
  // Empty when the unit has no pinned thumbprint.
  std::wstring Thumbprint() const;
  // Host, user and password in this order.
  void SetServer(const std::wstring& host, const std::wstring& user, const std::wstring& password) const;
  void SetThumbprint(const std::wstring& fingerprint) const;
};

}  // namespace EnterpriseInstaller
