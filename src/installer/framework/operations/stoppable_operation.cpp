#include "installer/framework/operations/stoppable_operation.h"

#include "core/installer/internal_error.h"
#include "core/threading/call_cancellation.h"
#include "installer/framework/operations/operation_errors.h"

namespace OrvaInstaller {

StoppableOperation::StoppableOperation(EnterpriseInstaller::OperationPtr operation) : operation_(std::move(operation)) {
  if (!operation_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void StoppableOperation::Execute(EnterpriseInstaller::OperationHandler& handler) {
  const Common::CallCancellationScope scope(stop_.get_token());
  try {
    operation_->Execute(handler);
  } catch (...) {
    // A cut-short call may end in any failure, not only the program's own.
    if (!stop_.stop_requested()) throw;
  }
  if (stop_.stop_requested()) throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
}

void StoppableOperation::Cancel() {
  stop_.request_stop();
  operation_->Cancel();
}

}  // namespace OrvaInstaller
