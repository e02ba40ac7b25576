#pragma once

// Local calendar time for log stamps and file dates, honouring TZ.

#include <cstdint>
#include <string>

namespace Logging {

struct LocalTime {
  std::int32_t year = 1970;
  std::int32_t month = 1;  // 1..12
  std::int32_t day = 1;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  std::int32_t millisecond = 0;
  std::int32_t weekday = 4;  // 0 = Sunday
  std::int32_t offsetSeconds = 0;  // local time minus UTC
};

// The local time of an instant given in nanoseconds since 1970 UTC; the
// defaults above when the instant is out of the runtime's range.
LocalTime ToLocalTime(std::int64_t utcNs) noexcept;
// The local time of a whole second since 1970 UTC (millisecond 0); false,
// with `time` unchanged, when it is out of the runtime's range.
bool ToLocalSecond(std::int64_t utcSeconds, LocalTime& time) noexcept;
// The local time now (the platform's wall clock).
LocalTime GetLocalTimeNow() noexcept;

// Whether two local times fall on the same calendar day.
inline bool IsSameDay(const LocalTime& a, const LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Whether an instant (seconds since 1970 UTC) falls on today's local date.
bool IsLocalToday(std::int64_t utcSeconds) noexcept;

// The offset as "+03:00 ", "-05:00 ", "+05:30 " (with its trailing blank).
std::string FormatTimeZoneOffset(std::int32_t offsetSeconds);

}  // namespace Logging
