#include "installer/framework/settings/product_settings.h"

#include "installer/domain/keys/unit_names.h"
#include "installer/framework/settings/settings_keys.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

ProductSettings::ProductSettings(const EnterpriseInstaller::SpecificationPtr& specification) {
  if (!specification) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  unit_ = specification->Get(EnterpriseInstaller::kProductUnit);
}

std::wstring ProductSettings::GetTargetDir() const { return unit_->GetProperty(SettingsKey::kTargetDir); }

void ProductSettings::SetTargetDir(const std::wstring& folder) { unit_->SetProperty(SettingsKey::kTargetDir, folder); }

}  // namespace OrvaInstaller
