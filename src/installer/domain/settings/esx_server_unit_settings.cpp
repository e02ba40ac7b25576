/*
 * Keeps the server's address, login and certificate fingerprint in the properties of the ESX
 * agent's unit. The class adds no fields, and the setters are const because they write to the
 * unit. Find gives an empty optional when the specification has no such unit.
 */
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

std::wstring EsxServerUnitSettings::ThumbprintFor(const std::wstring& host) const {
  if (!Has(kThumbprint)) return L"";
  const std::wstring owner = Has(kThumbprintHost) ? Read(kThumbprintHost) : L"";
  // The host is compared exactly: a thumbprint pinned for "esx1" is returned for "esx1", but
  // "esx2" or "ESX1" gets an empty text.
  return owner.empty() || owner == host ? Read(kThumbprint) : L"";
}

void EsxServerUnitSettings::SetServer(const std::wstring& host, const std::wstring& user,
                                      const std::wstring& password) const {
  Write(kHost, host);
  Write(kUser, user);
  Write(kPassword, password);
}

void EsxServerUnitSettings::SetThumbprint(const std::wstring& fingerprint, const std::wstring& host) const {
  Write(kThumbprint, fingerprint);
  // Written together with the fingerprint, so that a new one is not left paired with the host of
  // an earlier one.
  Write(kThumbprintHost, host);
}

}  // namespace EnterpriseInstaller
