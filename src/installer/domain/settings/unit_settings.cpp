/*
 * Forwards the reads and writes of the derived views to the one unit they hold, and turns flags
 * into texts and back.
 */
#include "installer/domain/settings/unit_settings.h"

#include <utility>

#include "core/installer/internal_error.h"
#include "installer/domain/keys/setting_values.h"

namespace EnterpriseInstaller {

UnitSettings::UnitSettings(SpecificationUnitPtr unit) : unit_(std::move(unit)) {
  // Checked once here, which is why the methods below use unit_ without a test.
  if (!unit_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

bool UnitSettings::Has(const char* key) const { return unit_->HasProperty(key); }

std::wstring UnitSettings::Read(const char* key) const { return unit_->GetProperty(key); }

// Const covers only the pointer: the unit it points to is changed.
void UnitSettings::Write(const char* key, const std::wstring& value) const { unit_->SetProperty(key, value); }

bool UnitSettings::ReadFlag(const char* key) const { return unit_->GetProperty(key) == kTrueValue; }

// The order matters: ReadFlag alone would raise on a missing key.
bool UnitSettings::ReadFlagIfPresent(const char* key) const { return Has(key) && ReadFlag(key); }

void UnitSettings::WriteFlag(const char* key, bool on) const { unit_->SetProperty(key, on ? kTrueValue : kFalseValue); }

}  // namespace EnterpriseInstaller
