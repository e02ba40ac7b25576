#include "app/console/run_cancellation.h"

#include "app/application/app_errors.h"
#include "core/error/error.h"
#include "core/i18n/catalog.h"

namespace OrvaInstaller {

RunCancellation& RunCancellation::Instance() {
  static RunCancellation cancellation;
  return cancellation;
}

void RunCancellation::Cancel() {
  EnterpriseInstaller::OperationPtr running;
  {
    std::lock_guard<std::mutex> hold(lock_);
    cancelled_ = true;
    running = current_;
  }
  if (running) running->Cancel();
}

bool RunCancellation::IsCancelled() const {
  std::lock_guard<std::mutex> hold(lock_);
  return cancelled_;
}

void RunCancellation::Execute(const EnterpriseInstaller::OperationPtr& operation,
                              EnterpriseInstaller::OperationHandler& handler) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (cancelled_)
      throw Common::Error(COMMON_ERROR_LOCATION, kCancelledByUserCode,
                          Common::GetLocalizedString(Common::Msg::AppOperationCanceledByUser));
    current_ = operation;
  }
  struct Leave {
    RunCancellation* self;
    ~Leave() {
      std::lock_guard<std::mutex> hold(self->lock_);
      self->current_.reset();
    }
  } leave{this};
  operation->Execute(handler);
}

}  // namespace OrvaInstaller
