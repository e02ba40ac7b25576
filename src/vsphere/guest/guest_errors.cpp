/*
 * Builds the errors that guest operations throw, pairing a fixed code with a text from the message
 * catalog. Nothing is thrown here: the callers throw, and they pass in their own location so that
 * the error points at them.
 */
#include "vsphere/guest/guest_errors.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VirtualWareRaw {

// The component goes into the text as given, so callers pass the host's own property name, such as
// the one ReadManager failed to read.
Common::Error GuestComponentMissingError(const Common::ErrorLocation& location, const std::string& component) {
  const std::wstring text = Common::Format(
      std::wstring(Common::GetLocalizedString(Common::Msg::VsphereGuestComponentMissing)), component);
  return Common::Error(location, kHostNotFoundErrorCode, text.c_str());
}

Common::Error GuestCallError(const Common::ErrorLocation& location, const std::string& operation,
                             const Common::Error& cause) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereGuestCallFailed)), operation);
  Common::Error error(location, kGuestCallResultErrorCode, text.c_str());
  // The operation text alone does not say what went wrong; callers that sort faults depend on this
  // cause being attached.
  error.SetCause(cause);
  return error;
}

Common::Error ToolsUnavailableError(const Common::ErrorLocation& location) {
  return Common::Error(location, kToolsUnavailableErrorCode,
                       Common::GetLocalizedString(Common::Msg::VsphereToolsUnavailable));
}

Common::Error CallResultsError(const Common::ErrorLocation& location) {
  return Common::Error(location, kCallResultsErrorCode,
                       Common::GetLocalizedString(Common::Msg::VsphereCallResultsMalformed));
}

}  // namespace VirtualWareRaw
