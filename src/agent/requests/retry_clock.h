#pragma once
#include <cstdint>
#include <memory>

namespace Tlv {

// Time as the retry loop sees it; tests replace it to run without waiting.
class RetryClock {
 public:
  virtual ~RetryClock() = default;
  // Milliseconds of a monotonic clock.
  virtual std::uint64_t NowMs() = 0;
  // Blocks the calling thread; the steady clock's pause ends early when the
  // thread's call is cancelled (core/threading/call_cancellation.h).
  virtual void Pause(std::uint32_t milliseconds) = 0;
};

std::shared_ptr<RetryClock> MakeSteadyRetryClock();

}  // namespace Tlv
