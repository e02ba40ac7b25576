#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// A stop that a thread carries into the client calls it makes, for calls
// that cannot be interrupted otherwise (the agent's clients try again for
// seconds and wait on silent peers). Another thread cancels it; the pauses
// and transfers below the call check the calling thread's cancellation and
// end the call as they end a failure, soon. A thread without one is never
// cancelled.
namespace Common {

class CallCancellation {
 public:
  CallCancellation() = default;
  CallCancellation(const CallCancellation&) = delete;
  CallCancellation& operator=(const CallCancellation&) = delete;

  // Any thread; wakes a pause in progress.
  void Cancel();
  bool IsCancelled() const;
  // Waits out `duration` unless cancelled first; true when cancelled.
  bool PauseFor(std::chrono::milliseconds duration);

 private:
  mutable std::mutex lock_;
  std::condition_variable cancelled_;
  bool isCancelled_ = false;
};

// Gives the calling thread the cancellation for the scope's life.
class CallCancellationScope {
 public:
  explicit CallCancellationScope(std::shared_ptr<CallCancellation> cancellation);
  ~CallCancellationScope();
  CallCancellationScope(const CallCancellationScope&) = delete;
  CallCancellationScope& operator=(const CallCancellationScope&) = delete;

 private:
  std::shared_ptr<CallCancellation> previous_;
};

// Whether the calling thread's call has been cancelled.
bool IsCallCancelled();
// Pauses the calling thread unless its call is cancelled first; true when
// cancelled.
bool PauseUnlessCallCancelled(std::chrono::milliseconds duration);

}  // namespace Common
