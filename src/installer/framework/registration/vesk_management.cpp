/*
 * Takes over the shared specification and refuses a null one, so GetSpecification can hand it out
 * unchecked.
 */
#include "installer/framework/registration/vesk_management.h"

#include "core/installer/internal_error.h"

namespace OrvaInstaller {

VeskManagementImpl::VeskManagementImpl(EnterpriseInstaller::SpecificationPtr specification)
    : specification_(std::move(specification)) {
  // Tests the member, since the parameter has been moved from.
  if (!specification_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

}  // namespace OrvaInstaller
