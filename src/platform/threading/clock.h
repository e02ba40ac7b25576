#pragma once
#include <cstdint>

// Time sources and the C runtime's calendar conversions. The time sources can
// be replaced by tests (see SetClockForTesting).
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

// Broken-down calendar fields with the meaning of the C `tm`: month 0..11,
// year - 1900, day of week 0 = Sunday, 0-based day of year, daylight-saving
// flag (positive in effect, 0 not, negative: let the conversion decide).
struct TimeFields {
  std::int32_t tm_sec = 0;
  std::int32_t tm_min = 0;
  std::int32_t tm_hour = 0;
  std::int32_t tm_mday = 0;
  std::int32_t tm_mon = 0;
  std::int32_t tm_year = 0;
  std::int32_t tm_wday = 0;
  std::int32_t tm_yday = 0;
  std::int32_t tm_isdst = 0;
};

// A calendar time as a Windows SYSTEMTIME holds it (month 1..12, day of week 0 = Sunday).
struct SystemTime {
  std::uint16_t wYear = 0;
  std::uint16_t wMonth = 0;
  std::uint16_t wDayOfWeek = 0;
  std::uint16_t wDay = 0;
  std::uint16_t wHour = 0;
  std::uint16_t wMinute = 0;
  std::uint16_t wSecond = 0;
  std::uint16_t wMilliseconds = 0;
};

// The C runtime's 64-bit conversions (_gmtime64_s, _localtime64_s,
// _mkgmtime64, _mktime64) with the range the runtime accepts: seconds from 0
// to kMaxRuntimeSeconds (3001-01-01 07:59:59 UTC). Local time honours TZ.
inline constexpr std::int64_t kMaxRuntimeSeconds = 32535244799;

// Seconds to UTC or local fields; false (fields untouched) outside the range.
bool GmTime64(std::int64_t seconds, TimeFields& fields) noexcept;
bool LocalTime64(std::int64_t seconds, TimeFields& fields) noexcept;

// UTC or local fields (any values, normalized in place on success) to seconds;
// -1 with the fields untouched when the instant lies outside the range.
std::int64_t MkGmTime64(TimeFields& fields) noexcept;
std::int64_t MkTime64(TimeFields& fields) noexcept;

}  // namespace Platform
