/*
 * Fails in place of an operation that is not available, putting the stored name into the localized
 * error text.
 */
#include "app/console/missing_operation.h"

#include "app/application/app_errors.h"
#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"

namespace OrvaInstaller {

// Throws on every call and leaves the handler untouched, so the sequence cannot pass this entry as
// done.
void MissingOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  throw Common::Error(COMMON_ERROR_LOCATION, kOperationNotBuiltCode,
                      Common::Format(Common::GetLocalizedString(Common::Msg::AppOperationNotBuilt),
                                     Common::Utf8ToWString(name_))
                          .c_str());
}

}  // namespace OrvaInstaller
