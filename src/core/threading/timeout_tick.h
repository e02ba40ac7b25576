#pragma once
#include <atomic>
#include <cstdint>

namespace Common {

// A 64-bit millisecond tick built from the wrapping 32-bit system tick and a
// process-wide count of its half-turns. It grows without wrapping provided it
// is read at least once every 2^31 ms (about 24.8 days), which the timer
// monitor does while timers exist.
std::uint64_t GetTimeoutTickCount() noexcept;

// The same over a given tick source and half-turn counter. The counter is
// read before the tick and advanced by compare-and-swap, so it moves exactly
// once per half-turn however many threads read at once.
std::uint64_t ExtendTickCount(std::uint32_t (*readTick)(), std::atomic<std::uint32_t>& halfTurns) noexcept;

}  // namespace Common
