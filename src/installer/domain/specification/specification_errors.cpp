/*
 * Builds the two lookup errors by filling the localized catalog text with the missing name or id
 * and pairing it with its own code. The functions return the error and leave throwing to the
 * caller, whose location they carry.
 */
#include "installer/domain/specification/specification_errors.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"

namespace EnterpriseInstaller {

Common::Error MakePropertyNotFoundError(Common::ErrorLocation location, const std::string& name) {
  const std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::UnitPropertyNotFound), name);
  return Common::Error(location, kPropertyNotFoundCode, text.c_str());
}

Common::Error MakeUnitNotFoundError(Common::ErrorLocation location, const std::wstring& id) {
  const std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::UnitNotFound), id);
  return Common::Error(location, kUnitNotFoundCode, text.c_str());
}

}  // namespace EnterpriseInstaller
