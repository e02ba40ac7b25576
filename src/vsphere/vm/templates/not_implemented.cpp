/*
 * Builds the error and returns it instead of throwing, so the location is that of the method that
 * throws.
 */
#include "vsphere/vm/templates/not_implemented.h"

#include "core/i18n/catalog.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VirtualWareRaw {

Common::Error NotImplementedError(const Common::ErrorLocation& location) {
  return Common::Error(location, kNotImplementedErrorCode, Common::GetLocalizedString(Common::Msg::VsphereNotImplemented));
}

}  // namespace VirtualWareRaw
