#pragma once
#include <cstdint>
#include <memory>

#include "core/threading/thread_accessor.h"

namespace Common {

class TimeoutImpl;

// A one-shot timer: calls callback(context) once, after the given number of
// milliseconds, unless it is destroyed first. A synchronous timer's callback
// runs on the timer monitor's thread (keep it short: later timers wait); an
// asynchronous one runs on a pool thread of its own (on the monitor's thread
// when the pool cannot start one). A Common::Error escaping the callback is
// traced and dropped.
class Timeout {
 public:
  // Throws Common::Error when the monitor's thread cannot be started.
  Timeout(ThreadFunction callback, void* context, std::uint32_t milliseconds, bool asynchronous);
  // Stops the timer and waits until its callback is not running (unless
  // called from inside that callback, which returns at once). After it, the
  // callback never runs again.
  ~Timeout();
  Timeout(const Timeout&) = delete;
  Timeout& operator=(const Timeout&) = delete;

 private:
  std::shared_ptr<TimeoutImpl> Impl;
};

}  // namespace Common
