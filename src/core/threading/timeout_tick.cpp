/*
 * Widens the 32-bit tick by keeping the half-turn counter's low bit equal to the tick's top bit.
 */
#include "core/threading/timeout_tick.h"

#include "platform/threading/clock.h"

namespace Common {
namespace {

std::atomic<std::uint32_t> gHalfTurns{0};

std::uint32_t SystemTick() { return Platform::GetTickCount(); }

}  // namespace

std::uint64_t ExtendTickCount(std::uint32_t (*readTick)(), std::atomic<std::uint32_t>& halfTurns) noexcept {
  for (;;) {
    auto count = halfTurns.load();
    const auto tick = readTick();
    if ((count & 1) != (tick >> 31)) {
      if (!halfTurns.compare_exchange_strong(count, count + 1)) continue;
      ++count;
    }
    // The shared bit 31 agrees, so OR is enough: count 3 and tick 0x80000005 give 0x180000005.
    return tick | (static_cast<std::uint64_t>(count) << 31);
  }
}

std::uint64_t GetTimeoutTickCount() noexcept { return ExtendTickCount(SystemTick, gHalfTurns); }

}  // namespace Common
