/*
 * Builds errors with the framework's fixed internal error code; the overloads differ only in
 * whether the text comes from the localized catalog or the caller.
 */
#include "core/installer/internal_error.h"

#include "core/i18n/catalog.h"

namespace EnterpriseInstaller {

Common::Error MakeInternalError(Common::ErrorLocation location) {
  return Common::Error(location, kInternalErrorCode, Common::GetLocalizedString(Common::Msg::InternalError));
}

Common::Error MakeInternalError(Common::ErrorLocation location, const std::wstring& text) {
  return Common::Error(location, kInternalErrorCode, text.c_str());
}

}  // namespace EnterpriseInstaller
