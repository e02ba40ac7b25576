/*
 * Builds an error from a code and its catalog text; kInternalError and any code without a case
 * here keep their number but share the general internal-error text.
 */
#include "app/injection/injection_errors.h"

#include "core/i18n/catalog.h"

namespace Injection {

Common::Error MakeInjectionError(Common::ErrorLocation location, std::uint32_t code) noexcept {
  Common::MessageKey text = Common::Msg::InternalError;
  switch (code) {
    case kFileReadFailed: text = Common::Msg::InjectionFileReadFailed; break;
    case kAnalyzeFailed: text = Common::Msg::InjectionFileAnalyzeFailed; break;
    case kDataReadFailed: text = Common::Msg::InjectedDataReadFailed; break;
    default: break;
  }
  return Common::Error(location, code, Common::GetLocalizedString(text));
}

}  // namespace Injection
