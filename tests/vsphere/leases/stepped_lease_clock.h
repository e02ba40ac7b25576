#pragma once

// A lease-keeper clock in virtual time that the test steps: each Wait of
// the renewal thread blocks until the test lets that much time pass
// (Elapse) or the keeper wakes it, so the test sees every pass of the thread
// and what it asked to wait, without sleeping.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "vsphere/leases/lease_keeper_clock.h"

namespace VsphereTest {

class SteppedLeaseClock : public VirtualWareRaw::LeaseKeeperClock {
 public:
  Common::DateTime Now() override {
    std::lock_guard<std::mutex> hold(lock_);
    return now_;
  }

  void Wait(std::uint32_t milliseconds) override {
    std::unique_lock<std::mutex> hold(lock_);
    if (woken_) {
      woken_ = false;
      return;
    }
    requested_ = milliseconds;
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(hold, [this] { return !waiting_; });
    woken_ = false;
  }

  void Wake() override {
    std::lock_guard<std::mutex> hold(lock_);
    if (waiting_) {
      waiting_ = false;
    } else {
      woken_ = true;
    }
    changed_.notify_all();
  }

  // Until the thread waits; what it asked for.
  std::uint32_t NextWait() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return waiting_; });
    return requested_;
  }

  // Ends the thread's wait with its time passed; it must be waiting.
  void Elapse() {
    std::lock_guard<std::mutex> hold(lock_);
    if (requested_ != VirtualWareRaw::kLeaseWaitForever) now_.AddMilliseconds(requested_);
    waiting_ = false;
    changed_.notify_all();
  }

  // Moves the time on without ending a wait.
  void Advance(std::int64_t milliseconds) {
    std::lock_guard<std::mutex> hold(lock_);
    now_.AddMilliseconds(milliseconds);
  }

  bool IsWaiting() {
    std::lock_guard<std::mutex> hold(lock_);
    return waiting_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  Common::DateTime now_{Common::DateTime::Utc, 1700000000, 0};
  std::uint32_t requested_ = 0;
  bool waiting_ = false;
  bool woken_ = false;
};

}  // namespace VsphereTest
