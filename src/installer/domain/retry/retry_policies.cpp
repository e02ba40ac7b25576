/*
 * Answers retry questions from a count of failures in a row under one key, pausing before each
 * retry it grants.
 */
#include "installer/domain/retry/retry_policies.h"

#include <chrono>

#include "core/threading/call_cancellation.h"

namespace EnterpriseInstaller {

UnattendedRetry::UnattendedRetry(std::uint32_t attempts, std::uint32_t pauseMs)
    : UnattendedRetry(attempts, pauseMs, [](std::uint32_t ms) {
        Common::PauseUnlessCallCancelled(std::chrono::milliseconds(ms));
      }) {}

UnattendedRetry::UnattendedRetry(std::uint32_t attempts, std::uint32_t pauseMs, Sleep sleep)
    : attempts_(attempts), pause_(pauseMs), sleep_(std::move(sleep)) {}

bool UnattendedRetry::Retry(const std::string& key, const Common::Error&) {
  if (key != lastKey_) {
    lastKey_ = key;
    count_ = 0;
  }
  // Stays at the maximum, since wrapping to 0 would grant the retries anew.
  if (count_ < UINT32_MAX) ++count_;
  // With attempts_ 2, failures 1 and 2 get a pause and a retry; failure 3 is refused without a
  // pause.
  if (count_ > attempts_) return false;
  sleep_(pause_);
  return !Common::IsCallCancelled();
}

}  // namespace EnterpriseInstaller
