/*
 * Passes the installation folder straight through to the product unit, without checking or
 * changing the path.
 */
#include "installer/framework/settings/product_settings.h"

#include "core/installer/internal_error.h"

namespace OrvaInstaller {

// The null test sits in the initializer because settings_ must be built from the dereferenced
// specification before the body runs.
ProductSettings::ProductSettings(const EnterpriseInstaller::SpecificationPtr& specification)
    : settings_(EnterpriseInstaller::ProductUnitSettings::Get(
          specification ? *specification : throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION))) {}

std::wstring ProductSettings::GetTargetDir() const { return settings_.TargetDir(); }

void ProductSettings::SetTargetDir(const std::wstring& folder) { settings_.SetTargetDir(folder); }

}  // namespace OrvaInstaller
