/*
 * Gives typed access to the unit found under kIntermediateSettingsUnit, with accessors that read
 * and write the live unit through UnitSettings. A caller starts with Find and must test the
 * result, which is empty for a specification without the unit.
 */
#include "installer/domain/settings/intermediate_unit_settings.h"

#include <utility>

#include "installer/domain/keys/unit_names.h"

namespace EnterpriseInstaller {

IntermediateUnitSettings::IntermediateUnitSettings(SpecificationUnitPtr unit) : UnitSettings(std::move(unit)) {}

std::optional<IntermediateUnitSettings> IntermediateUnitSettings::Find(const Specification& specification) {
  if (SpecificationUnitPtr unit = specification.Find(kIntermediateSettingsUnit)) return IntermediateUnitSettings(unit);
  return std::nullopt;
}

// Raises 0x624E81 while the key is missing, unlike Continues(), so the key has to exist before
// this is asked.
bool IntermediateUnitSettings::HasInternetConnection() const { return ReadFlag(kInternetConnection); }
void IntermediateUnitSettings::SetInternetConnection(bool reached) const { WriteFlag(kInternetConnection, reached); }
std::wstring IntermediateUnitSettings::WmiServiceState() const { return Read(kWmiServiceState); }
void IntermediateUnitSettings::SetWmiServiceState(const std::wstring& failure) const {
  Write(kWmiServiceState, failure);
}
bool IntermediateUnitSettings::Continues() const { return ReadFlagIfPresent(kContinue); }
std::wstring IntermediateUnitSettings::ComponentsToAdd() const {
  // Read raises on a missing key, so Has is asked first.
  return Has(kComponentsAdd) ? Read(kComponentsAdd) : std::wstring();
}
std::wstring IntermediateUnitSettings::ComponentsToRemove() const {
  return Has(kComponentsRemove) ? Read(kComponentsRemove) : std::wstring();
}

}  // namespace EnterpriseInstaller
