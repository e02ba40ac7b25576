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

  // A null unit raises 0x624E20.
  explicit EsxServerUnitSettings(SpecificationUnitPtr unit);
  static std::optional<EsxServerUnitSettings> Find(const Specification& specification);

  std::wstring Host() const;
  std::wstring User() const;
  std::wstring Password() const;
  // Host, user and password in this order.
  void SetServer(const std::wstring& host, const std::wstring& user, const std::wstring& password) const;
};

}  // namespace EnterpriseInstaller
