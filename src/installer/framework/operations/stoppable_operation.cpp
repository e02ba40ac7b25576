/*
 * Runs an operation under a stop token and turns every outcome of a stopped run into the batch's
 * cancellation. The two constructors differ in who can stop the token; both reject a null
 * operation before Execute or Cancel could use it.
 */
#include "installer/framework/operations/stoppable_operation.h"

#include "core/installer/internal_error.h"
#include "core/threading/call_cancellation.h"
#include "installer/framework/operations/operation_errors.h"

namespace OrvaInstaller {

// token_ is taken from own_, so own_ must stay declared before it.
StoppableOperation::StoppableOperation(EnterpriseInstaller::OperationPtr operation)
    : operation_(std::move(operation)), token_(own_.get_token()) {
  if (!operation_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

StoppableOperation::StoppableOperation(EnterpriseInstaller::OperationPtr operation, std::stop_token owners)
    : operation_(std::move(operation)), own_(std::nostopstate), token_(std::move(owners)) {
  if (!operation_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void StoppableOperation::Execute(EnterpriseInstaller::OperationHandler& handler) {
  const Common::CallCancellationScope scope(token_);
  try {
    operation_->Execute(handler);
  } catch (...) {
    // A cut-short call may end in any failure, not only the program's own.
    if (!token_.stop_requested()) throw;
  }
  // Reached after a normal return too: work that finished although a stop was asked for still
  // counts as cancelled.
  if (token_.stop_requested()) throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
}

void StoppableOperation::Cancel() {
  own_.request_stop();
  operation_->Cancel();
}

}  // namespace OrvaInstaller
