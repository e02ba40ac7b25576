#pragma once

// The time stamps of log lines. Formatting the calendar part costs more
// than writing a short line, so it is done once per second and thread.

#include <cstdint>

namespace Logging {

struct TimeStampTexts {
  // "2024-03-07 14:05:09:042 "
  char plain[32];
  // "2024-03-07T14:05:09:042+03:00 "
  char withZone[48];
};

// Both stamps of an instant (nanoseconds since 1970 UTC) in local time,
// exactly as ToLocalTime and FormatTimeZoneOffset give them. The calendar
// part of the last second is kept per thread and formatted anew when the
// second or the TZ setting changes.
void FormatTimeStamps(std::int64_t utcNs, TimeStampTexts& texts) noexcept;

}  // namespace Logging
