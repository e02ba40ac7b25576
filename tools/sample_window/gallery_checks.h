#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_errors.h"
#include "platform/window/window_system_connect.h"
#include "ui/wizard/pages/background_check.h"

// A settings page caught while its check runs: the check waits on its worker
// until the page goes, which cancels it.
namespace SampleWindow {

class UntilCancelledOperation : public EnterpriseInstaller::Operation {
 public:
  std::string GetName() override { return "UntilCancelledOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return cancelled_; });
    throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
  }
  void Cancel() override {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool cancelled_ = false;
};

// The check's outcome would come back through the window system, which the
// sample window does not connect for its other pages.
inline void ShowChecking(OrvaInstaller::BackgroundCheck& check) {
  Platform::ConnectWindowSystem();
  check.Start(std::make_shared<UntilCancelledOperation>());
}

}  // namespace SampleWindow
