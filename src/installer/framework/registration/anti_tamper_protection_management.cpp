/*
 * Reads and writes the password through the product unit's settings of the given specification,
 * whereas the check error lives only in the object.
 */
#include "installer/framework/registration/anti_tamper_protection_management.h"

#include "core/installer/internal_error.h"

namespace OrvaInstaller {

using EnterpriseInstaller::ProductUnitSettings;

// settings_ has to be built in the initializer list, so the throw inside the conditional stops a
// null specification before it is dereferenced.
AntiTamperProtectionManagementImpl::AntiTamperProtectionManagementImpl(
    const EnterpriseInstaller::SpecificationPtr& specification)
    : settings_(ProductUnitSettings::Get(
          specification ? *specification : throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION))) {}

std::wstring AntiTamperProtectionManagementImpl::GetPassword() const {
  return settings_.Has(ProductUnitSettings::kAntiTamperPassword) ? settings_.AntiTamperPassword() : std::wstring();
}

void AntiTamperProtectionManagementImpl::SetPassword(const std::wstring& password) {
  settings_.SetAntiTamperPassword(password);
}

}  // namespace OrvaInstaller
