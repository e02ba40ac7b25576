/*
 * Puts the machine's name and the reason into the localized message and wraps the text in an error
 * that carries the caller's location and the creation error code.
 */
#include "vsphere/vm/creation/create_vm_error.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VirtualWareRaw {

Common::Error CreateVMError(const Common::ErrorLocation& location, const std::wstring& name, const std::wstring& reason) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereCreateVirtualMachineFailed)), name, reason);
  return Common::Error(location, kCreateVMErrorCode, text.c_str());
}

}  // namespace VirtualWareRaw
