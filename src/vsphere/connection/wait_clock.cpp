/*
 * Sleeps on a condition variable so that Cancel can end a pause early and for good, since
 * canceled_ is not reset.
 */
#include "vsphere/connection/wait_clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace VirtualWareRaw {
namespace {

class SteadyWaitClock final : public WaitClock {
 public:
  bool Sleep(std::uint32_t milliseconds) override {
    std::unique_lock<std::mutex> hold(lock_);
    // wait_for returns the predicate's value, so a spurious wake sleeps on and a timeout gives
    // true.
    return !wake_.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return canceled_; });
  }

  void Cancel() override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      canceled_ = true;
    }
    wake_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  bool canceled_ = false;
};

}  // namespace

std::shared_ptr<WaitClock> CreateWaitClock() { return std::make_shared<SteadyWaitClock>(); }

}  // namespace VirtualWareRaw
