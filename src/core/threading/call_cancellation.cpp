/*
 * Keeps one stop token per thread, which scopes swap in and out and the checks and pauses read.
 */
#include "core/threading/call_cancellation.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace Common {
namespace {

thread_local std::stop_token tToken;

}  // namespace

// The earlier token is kept for the destructor, so scopes nest; each must end on the thread that
// began it, since tToken is per thread.
CallCancellationScope::CallCancellationScope(std::stop_token token) : previous_(std::exchange(tToken, std::move(token))) {}

CallCancellationScope::~CallCancellationScope() { tToken = std::move(previous_); }

std::stop_token CurrentCallToken() { return tToken; }

bool IsCallCancelled() { return tToken.stop_requested(); }

bool PauseUnlessStopped(const std::stop_token& token, std::chrono::milliseconds duration) {
  // Local to the call: the wait needs a lock, but no data is shared. A token already stopped ends
  // it at once.
  std::mutex lock;
  std::condition_variable_any woken;
  std::unique_lock hold(lock);
  // Nothing else notifies: only the token's stop or the time ends the wait.
  return woken.wait_for(hold, token, duration, [] { return false; }) || token.stop_requested();
}

bool PauseUnlessCallCancelled(std::chrono::milliseconds duration) { return PauseUnlessStopped(tToken, duration); }

}  // namespace Common
