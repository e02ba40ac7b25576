/*
 * Supplies the retry loop with elapsed time and a cancellable pause. It uses the steady clock, so
 * changes to the system time cannot stretch or shorten a retry limit; only differences between
 * readings are meaningful.
 */
#include "agent/requests/retry_clock.h"

#include <chrono>

#include "core/threading/call_cancellation.h"

namespace Tlv {
namespace {

class SteadyRetryClock : public RetryClock {
 public:
  std::uint64_t NowMs() override {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  }
  void Pause(std::uint32_t milliseconds) override {
    Common::PauseUnlessCallCancelled(std::chrono::milliseconds(milliseconds));
  }
};

}  // namespace

std::shared_ptr<RetryClock> MakeSteadyRetryClock() { return std::make_shared<SteadyRetryClock>(); }

}  // namespace Tlv
