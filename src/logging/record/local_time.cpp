/*
 * Converts UTC instants to local calendar fields by adding the zone offset and splitting the sum
 * as if it were UTC. The nanosecond form floors to whole seconds and builds on the second form;
 * the "now" and "today" helpers build on it in turn.
 */
#include "logging/record/local_time.h"

#include <cstdio>
#include <cstdlib>

#include "platform/threading/clock.h"

namespace Logging {

bool ToLocalSecond(std::int64_t utcSeconds, LocalTime& time) noexcept {
  std::int32_t offset = 0;
  // An unknown offset is treated as UTC rather than as a failure.
  if (!Platform::GetLocalOffsetSeconds(utcSeconds, offset)) offset = 0;
  Platform::TimeFields fields;
  if (!Platform::GmTime64(utcSeconds + offset, fields)) return false;
  time.year = fields.tm_year + 1900;
  time.month = fields.tm_mon + 1;
  time.day = fields.tm_mday;
  time.hour = fields.tm_hour;
  time.minute = fields.tm_min;
  time.second = fields.tm_sec;
  time.millisecond = 0;
  time.weekday = fields.tm_wday;
  time.offsetSeconds = offset;
  return true;
}

LocalTime ToLocalTime(std::int64_t utcNs) noexcept {
  LocalTime time;
  std::int64_t seconds = utcNs / 1000000000;
  std::int64_t rest = utcNs % 1000000000;
  // Division truncates toward zero, so instants before 1970 are moved down a second: -1 ns becomes
  // second -1 with 999 ms, not second 0 with a negative rest.
  if (rest < 0) {
    rest += 1000000000;
    --seconds;
  }
  if (ToLocalSecond(seconds, time)) time.millisecond = static_cast<std::int32_t>(rest / 1000000);
  return time;
}

LocalTime GetLocalTimeNow() noexcept { return ToLocalTime(Platform::GetSystemTimeNs()); }

bool IsLocalToday(std::int64_t utcSeconds) noexcept {
  return IsSameDay(ToLocalTime(utcSeconds * 1000000000), GetLocalTimeNow());
}

std::string FormatTimeZoneOffset(std::int32_t offsetSeconds) {
  // The sign comes from the offset itself, so that -00:30 keeps its minus.
  const std::int32_t magnitude = std::abs(offsetSeconds);
  char text[16];
  // For -12600 the magnitude 12600 gives 3 hours and 210 % 60 = 30 minutes, so "-03:30 ".
  std::snprintf(text, sizeof(text), "%c%02i:%02i ", offsetSeconds < 0 ? '-' : '+', magnitude / 3600,
                (magnitude / 60) % 60);
  return text;
}

}  // namespace Logging
