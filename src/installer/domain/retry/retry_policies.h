#pragma once

// The retry policies that need no user.

#include <cstdint>
#include <functional>
#include <string>

#include "installer/domain/retry/query_retry.h"

namespace EnterpriseInstaller {

// Grants `attempts` retries per key, each after a pause; a failure with
// another key starts the count again, a success does not reset it. A call
// of the calling thread that is cancelled (core/threading/call_cancellation.h)
// is not tried again.
class UnattendedRetry final : public QueryRetry {
 public:
  using Sleep = std::function<void(std::uint32_t milliseconds)>;

  // The pause ends early when the call is cancelled.
  UnattendedRetry(std::uint32_t attempts, std::uint32_t pauseMs);
  // For tests: the pause goes to `sleep` instead of blocking the thread.
  UnattendedRetry(std::uint32_t attempts, std::uint32_t pauseMs, Sleep sleep);

  bool Retry(const std::string& key, const Common::Error& error) override;

 private:
  std::uint32_t attempts_;
  std::uint32_t pause_;
  std::uint32_t count_ = 0;
  std::string lastKey_;
  Sleep sleep_;
};

// Never retries.
class NullRetry final : public QueryRetry {
 public:
  bool Retry(const std::string&, const Common::Error&) override { return false; }
};

}  // namespace EnterpriseInstaller
