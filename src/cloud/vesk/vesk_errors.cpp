/*
 * Builds the errors for replies that cannot be used, one around the JSON reader's message and one
 * around the reply body.
 */
#include "cloud/vesk/vesk_errors.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"

namespace Vesk {

Common::Error MakeJsonError(Common::ErrorLocation location, const std::string& readerMessage) {
  const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VeskJsonParseFailed)),
                                           Common::Utf8ToWString(readerMessage));
  return Common::Error(location, kJsonParseFailed, text.c_str());
}

Common::Error MakeUnexpectedResponse(Common::ErrorLocation location, const std::string& body) {
  // The arguments follow the "WA" of kResponseErrorKind, wide text before narrow body, so the
  // order must match.
  return kResponseErrorKind.Make(location, kUnexpectedResponse,
                                 {Common::GetLocalizedString(Common::Msg::VeskUnexpectedResponse), body.c_str()});
}

}  // namespace Vesk
