/*
 * Builds the batch's cancellation error and recognises a cancellation in any error handed in.
 */
#include "installer/framework/operations/operation_errors.h"

#include "core/i18n/catalog.h"

namespace EnterpriseInstaller {

Common::Error MakeBatchCancelledError(Common::ErrorLocation location) {
  return Common::Error(location, kBatchCancelledCode, Common::GetLocalizedString(Common::Msg::OperationCanceled));
}

bool IsCancellation(const Common::Error& error) noexcept {
  // FindByCode answers an empty error when no node matches, so a cancellation wrapped as a cause
  // still counts.
  return !error.FindByCode(kInstallationCancelledCode).IsEmpty() ||
         !error.FindByCode(kBatchCancelledCode).IsEmpty() ||
         !error.FindByCode(kFileOperationCancelledCode).IsEmpty();
}

}  // namespace EnterpriseInstaller
