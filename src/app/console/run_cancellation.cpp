/*
 * Lets another thread cancel the run. Execute publishes the running operation in current_ under
 * the lock, and Cancel sets the stop state and then calls that operation's own Cancel. The stop
 * state is never reset, so every later Execute fails.
 */
#include "app/console/run_cancellation.h"

#include "app/application/app_errors.h"
#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/threading/call_cancellation.h"
#include "installer/framework/operations/operation_errors.h"

namespace OrvaInstaller {
namespace {

Common::Error CancelledByUser() {
  return Common::Error(COMMON_ERROR_LOCATION, kCancelledByUserCode,
                       Common::GetLocalizedString(Common::Msg::AppOperationCanceledByUser));
}

}  // namespace

RunCancellation& RunCancellation::Instance() {
  static RunCancellation cancellation;
  return cancellation;
}

void RunCancellation::Cancel() {
  // Stop first, then look: an Execute that missed the stop has already set current_ when the lock
  // is free, so it is found below. In the other order an operation could start unnoticed between
  // the two.
  stop_.request_stop();
  EnterpriseInstaller::OperationPtr running;
  {
    std::lock_guard<std::mutex> hold(lock_);
    running = current_;
  }
  // Called without the lock, which the operation's thread needs to leave Execute. The copied
  // pointer keeps the operation alive meanwhile.
  if (running) running->Cancel();
}

bool RunCancellation::IsCancelled() const { return stop_.stop_requested(); }

void RunCancellation::Execute(const EnterpriseInstaller::OperationPtr& operation,
                              EnterpriseInstaller::OperationHandler& handler) {
  {
    // The test and the switch are one step for Cancel, which stops first and then looks.
    std::lock_guard<std::mutex> hold(lock_);
    if (IsCancelled()) throw CancelledByUser();
    current_ = operation;
  }
  // Clears current_ on return and on a throw alike, so a later Cancel does not reach a finished
  // operation.
  struct Leave {
    RunCancellation* self;
    ~Leave() {
      std::lock_guard<std::mutex> hold(self->lock_);
      self->current_.reset();
    }
  } leave{this};
  const Common::CallCancellationScope scope(stop_.get_token());
  try {
    operation->Execute(handler);
  } catch (const Common::Error& error) {
    // A call the cancel cut short is no failure of the run.
    if (!IsCancelled() || EnterpriseInstaller::IsCancellation(error)) throw;
    // Reached only when the run is cancelled and the error is not itself a cancellation; the real
    // failure is kept as the cause.
    Common::Error cancelled = CancelledByUser();
    throw cancelled.SetCause(error);
  }
}

}  // namespace OrvaInstaller
