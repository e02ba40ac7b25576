#pragma once
#include <cstdint>

// Time sources. Both can be replaced by tests (see SetClockForTesting).
namespace Platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like GetTickCount.
std::uint32_t GetTickCount() noexcept;
// Milliseconds of the monotonic clock, not wrapping (GetTickCount64).
std::uint64_t GetTickCount64() noexcept;

// Wall clock: nanoseconds since 1970-01-01 UTC.
std::int64_t GetSystemTimeNs() noexcept;

// Offset of local time from UTC, in seconds east of Greenwich, at the given UTC
// second (honours TZ and daylight saving).
bool GetLocalOffsetSeconds(std::int64_t utcSeconds, std::int32_t& offset) noexcept;

// A replaceable clock for tests; nullptr restores the real one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint64_t TickMs() = 0;
  virtual std::int64_t SystemTimeNs() = 0;
};
void SetClockForTesting(Clock* clock) noexcept;

}  // namespace Platform
