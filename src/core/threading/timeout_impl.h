#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/threading/event.h"
#include "core/threading/mutex.h"
#include "core/threading/thread_accessor.h"

namespace Common {

class TimeoutMonitor;

// The shared state of one timer. Its callback runs under its mutex, so
// stopping waits for a running callback. Lock order: the timer's mutex, then
// the monitor's.
class TimeoutImpl : public std::enable_shared_from_this<TimeoutImpl> {
 public:
  // Joins (or starts) the process's monitor.
  TimeoutImpl(ThreadFunction callback, void* context, bool asynchronous);
  ~TimeoutImpl();
  TimeoutImpl(const TimeoutImpl&) = delete;
  TimeoutImpl& operator=(const TimeoutImpl&) = delete;

  // Arms the timer (once) with its deadline on the 64-bit tick.
  void Start(std::uint32_t milliseconds);
  // Disarms it when it has not fired yet.
  void Stop();
  // Returns once no callback of this timer runs (at once on the thread
  // running it).
  void WaitForCompletion();
  // Called when due: runs the callback (runner true, or a synchronous timer)
  // or hands it to a pool job of its own.
  void Fire(bool runner);

  // Fixed once started.
  std::uint64_t GetDeadline() const noexcept { return Deadline; }

 private:
  static std::uint32_t RunAsync(void* timer);
  // Under Lock.
  void RunCallback();

  const ThreadFunction Callback;
  void* const Context;
  std::shared_ptr<TimeoutMonitor> Monitor;
  std::unique_ptr<ThreadAccessor> AsyncRunner;
  Event Done{true, false};
  Mutex Lock;
  std::uint64_t Deadline = 0;
  std::atomic<std::uint64_t> RunningThread{0};
  const bool Asynchronous;
  bool Started = false;
};

}  // namespace Common
