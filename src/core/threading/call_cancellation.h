#pragma once
#include <chrono>
#include <stop_token>

// The one cancellation of the program's calls: a std::stop_source held by
// whoever may cancel, its std::stop_token by what may be cut short. A thread
// carries a token into the client calls it makes, for calls that cannot be
// interrupted otherwise (the agent's clients try again for seconds and wait on
// silent peers); the pauses and transfers below the call check the calling
// thread's token and end the call as they end a failure, soon. A thread
// without one is never cancelled. Something that must be woken (a socket to
// shut) registers a std::stop_callback on the token.
namespace Common {

// Gives the calling thread the token for the scope's life.
class CallCancellationScope {
 public:
  explicit CallCancellationScope(std::stop_token token);
  ~CallCancellationScope();
  CallCancellationScope(const CallCancellationScope&) = delete;
  CallCancellationScope& operator=(const CallCancellationScope&) = delete;

 private:
  std::stop_token previous_;
};

// The calling thread's token: one that never stops outside a scope.
std::stop_token CurrentCallToken();
// Whether the calling thread's call has been cancelled.
bool IsCallCancelled();
// Waits out `duration` unless the token stops first; true when stopped.
bool PauseUnlessStopped(const std::stop_token& token, std::chrono::milliseconds duration);
// The same with the calling thread's token.
bool PauseUnlessCallCancelled(std::chrono::milliseconds duration);

}  // namespace Common
