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
  // Optional: the one host a pinned thumbprint belongs to. A thumbprint
  // without it, or with it empty (as installation files carry one), holds
  // for any host.
  static constexpr char kThumbprintHost[] = "settings.esxServer.thumbprintHost";

  // A null unit raises 0x624E20.
  explicit EsxServerUnitSettings(SpecificationUnitPtr unit);
  static std::optional<EsxServerUnitSettings> Find(const Specification& specification);

  std::wstring Host() const;
  std::wstring User() const;
  std::wstring Password() const;
  // The pinned thumbprint that holds for the host; empty when there is none.
  std::wstring ThumbprintFor(const std::wstring& host) const;
  // Host, user and password in this order.
  void SetServer(const std::wstring& host, const std::wstring& user, const std::wstring& password) const;
  // Pins the fingerprint for this host only.
  void SetThumbprint(const std::wstring& fingerprint, const std::wstring& host) const;
};

}  // namespace EnterpriseInstaller
