#include "installer/domain/settings/esx_server_unit_settings.h"

#include <utility>

#include "installer/domain/keys/component_ids.h"

namespace EnterpriseInstaller {

EsxServerUnitSettings::EsxServerUnitSettings(SpecificationUnitPtr unit) : UnitSettings(std::move(unit)) {}

std::optional<EsxServerUnitSettings> EsxServerUnitSettings::Find(const Specification& specification) {
  if (SpecificationUnitPtr unit = specification.Find(kAgentForEsxId)) return EsxServerUnitSettings(unit);
  return std::nullopt;
}

std::wstring EsxServerUnitSettings::Host() const { return Read(kHost); }
std::wstring EsxServerUnitSettings::User() const { return Read(kUser); }
std::wstring EsxServerUnitSettings::Password() const { return Read(kPassword); }
std::wstring EsxServerUnitSettings::Thumbprint() const { return Has(kThumbprint) ? Read(kThumbprint) : L""; }

void EsxServerUnitSettings::SetServer(const std::wstring& host, const std::wstring& user,
                                      const std::wstring& password) const {
  Write(kHost, host);
  Write(kUser, user);
  Write(kPassword, password);
}

void EsxServerUnitSettings::SetThumbprint(const std::wstring& fingerprint) const { Write(kThumbprint, fingerprint); }

}  // namespace EnterpriseInstaller
