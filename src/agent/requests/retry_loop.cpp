/*
 * Runs an operation and chooses by the kind of failure whether to repair the connection or token,
 * give up, or pause and repeat. The repairs come first and end the loop whatever their outcome;
 * only the last path goes round again.
 */
#include "agent/requests/retry_loop.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "agent/errors/tlv_log.h"
#include "core/threading/call_cancellation.h"

namespace Tlv {
namespace {

// Errors of the "Reconnect" domain are excluded, so they do not trigger another reconnect.
bool IsConnectionError(const TlvErrorException& error) {
  return error.Rc() == kConnectionError && error.Domain() != "Reconnect";
}

bool IsAgentDependencyError(const TlvErrorException& error) {
  return error.Code() == "DEPENDENCY_ERROR" && error.Domain() == "AGENT_CORE";
}

// The callback's view of the elapsed time; never wraps.
std::uint32_t Clamp(std::uint64_t milliseconds) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(milliseconds, std::numeric_limits<std::uint32_t>::max()));
}

bool CallbackApproves(const RetryPolicy& policy, const TlvErrorException& error, std::uint64_t elapsed) {
  if (policy.callback == nullptr) return true;
  // The record is freed when this function returns, so the callback must not keep the pointer.
  const std::unique_ptr<tlv_error_t, bool (*)(tlv_error_t*)> record(NewError(error), &tlv_error_free);
  return policy.callback(record.get(), Clamp(elapsed), policy.userData);
}

}  // namespace

void RunWithRetries(const std::function<void()>& operation, const RetryPolicy& policy, RetryTarget& target,
                    RetryClock& clock) {
  const std::uint64_t start = clock.NowMs();
  for (;;) {
    try {
      operation();
      return;
    } catch (const TlvErrorException& error) {
      if (IsConnectionError(error) && target.HasConnection()) {
        TlvLog(kLogWarn, "failed to perform request: connection error. " + error.Message());
        if (!target.IsConnected()) {
          TlvLog(kLogWarn, "couldn't recconect because client is still not connected");
          throw;
        }
        TlvLog(kLogWarn, "reconnecting to tolvyn and try one more time...");
        target.Reconnect();
        // This run is inside the catch block, outside the try: an exception from it or from
        // Reconnect goes straight to the caller, so there is no second repair. The token branch
        // works alike.
        operation();
        return;
      }
      if (error.HttpCode() == 401 && target.HasConnection() && !IsAgentDependencyError(error)) {
        TlvLog(kLogWarn, "failed to perform request: Unauthorized (401). " + error.Message());
        TlvLog(kLogWarn, "refreshing token and try one more time...");
        target.RefreshAccessToken();
        operation();
        return;
      }
      // Trying again cannot help a refused request, an abort or a missing facility.
      if ((error.HttpCode() >= 400 && error.HttpCode() <= 499) || error.Rc() == kAborted ||
          error.Rc() == kNotImplemented) {
        throw;
      }
      clock.Pause(kRetryPauseMs);
      // 64-bit arithmetic: no limit or clock value can wrap the comparison.
      const std::uint64_t elapsed = clock.NowMs() - start;
      // Checked after the pause: with a limit of 1200 ms and runs that fail instantly, elapsed is
      // 500, 1000, then 1500, so the third failure is raised. Cancellation needs its own test
      // because it can end the pause before the limit.
      if (elapsed > policy.timeLimitMs || Common::IsCallCancelled()) throw;
      // This error is retried without asking the callback; only the time limit or a cancellation
      // stops it.
      if (error.Rc() == kUnsupportedProtocol) continue;
      if (!CallbackApproves(policy, error, elapsed)) throw;
      TlvLog(kLogWarn, "retrying operation...");
    }
  }
}

}  // namespace Tlv
