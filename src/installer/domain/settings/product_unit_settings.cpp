/*
 * Gives typed access to the product unit. Get suits callers that cannot go on without the unit and
 * raises when it is absent; Find suits those that can. The accessors pass their key to the base
 * class, which works on the shared unit, so a setter changes what other holders read.
 */
#include "installer/domain/settings/product_unit_settings.h"

#include <utility>

#include "installer/domain/keys/unit_names.h"

namespace EnterpriseInstaller {

ProductUnitSettings::ProductUnitSettings(SpecificationUnitPtr unit) : UnitSettings(std::move(unit)) {}

ProductUnitSettings ProductUnitSettings::Get(const Specification& specification) {
  return ProductUnitSettings(specification.Get(kProductUnit));
}

std::optional<ProductUnitSettings> ProductUnitSettings::Find(const Specification& specification) {
  if (SpecificationUnitPtr unit = specification.Find(kProductUnit)) return ProductUnitSettings(unit);
  return std::nullopt;
}

std::wstring ProductUnitSettings::Language() const { return Read(kLanguage); }
void ProductUnitSettings::SetLanguage(const std::wstring& language) const { Write(kLanguage, language); }
bool ProductUnitSettings::IsWhiteLabeled() const { return ReadFlag(kWhiteLabeling); }
// Stores one of the two flag texts, so the getter above reads back what was set.
void ProductUnitSettings::SetWhiteLabeled(bool on) const { WriteFlag(kWhiteLabeling, on); }
std::wstring ProductUnitSettings::TargetDir() const { return Read(kTargetDir); }
void ProductUnitSettings::SetTargetDir(const std::wstring& folder) const { Write(kTargetDir, folder); }
std::wstring ProductUnitSettings::AntiTamperPassword() const { return Read(kAntiTamperPassword); }
void ProductUnitSettings::SetAntiTamperPassword(const std::wstring& password) const {
  Write(kAntiTamperPassword, password);
}
// A missing key or any text other than "1" gives false, so the deletion has to be asked for
// explicitly.
bool ProductUnitSettings::DeletesAllSettings() const { return ReadFlagIfPresent(kDeleteAllSettings); }

}  // namespace EnterpriseInstaller
