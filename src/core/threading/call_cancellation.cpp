#include "core/threading/call_cancellation.h"

#include <thread>
#include <utility>

namespace Common {
namespace {

thread_local std::shared_ptr<CallCancellation> tCancellation;

}  // namespace

void CallCancellation::Cancel() {
  {
    std::lock_guard hold(lock_);
    isCancelled_ = true;
  }
  cancelled_.notify_all();
}

bool CallCancellation::IsCancelled() const {
  std::lock_guard hold(lock_);
  return isCancelled_;
}

bool CallCancellation::PauseFor(std::chrono::milliseconds duration) {
  std::unique_lock hold(lock_);
  return cancelled_.wait_for(hold, duration, [this] { return isCancelled_; });
}

CallCancellationScope::CallCancellationScope(std::shared_ptr<CallCancellation> cancellation)
    : previous_(std::exchange(tCancellation, std::move(cancellation))) {}

CallCancellationScope::~CallCancellationScope() { tCancellation = std::move(previous_); }

bool IsCallCancelled() { return tCancellation && tCancellation->IsCancelled(); }

bool PauseUnlessCallCancelled(std::chrono::milliseconds duration) {
  if (tCancellation) return tCancellation->PauseFor(duration);
  std::this_thread::sleep_for(duration);
  return false;
}

}  // namespace Common
