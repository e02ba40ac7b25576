/*
 * Makes the real source through the factory on the first forwarded call, then passes later calls
 * to that same object.
 */
#include "installer/domain/files/deferred_installation_files.h"

#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

InstallationFiles& DeferredInstallationFiles::Inner() {
  if (inner_ == nullptr) {
    std::shared_ptr<InstallationFiles> made = factory_();
    if (made == nullptr) throw MakeInternalError(COMMON_ERROR_LOCATION);
    inner_ = std::move(made);
  }
  return *inner_;
}

}  // namespace EnterpriseInstaller
