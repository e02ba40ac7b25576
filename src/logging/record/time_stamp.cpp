#include "logging/record/time_stamp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "logging/record/local_time.h"

namespace Logging {
namespace {

// The calendar part of the last second a thread stamped.
struct SecondStamp {
  bool filled = false;
  std::int64_t second = 0;
  // The TZ setting it was made under (a longer one is never kept).
  bool hasZone = false;
  char zone[64] = {};
  // Out of range: the default time, and milliseconds 0 like ToLocalTime.
  bool inRange = false;
  // "YYYY-MM-DD HH:MM:SS:", the milliseconds follow.
  char calendar[32] = {};
  std::size_t calendarLength = 0;
  // "+03:00 "
  char offset[16] = {};
  std::size_t offsetLength = 0;
};

thread_local SecondStamp tLast;

// TZ decides the offset, so a change of it within one second must show.
bool IsSameSecond(const SecondStamp& last, std::int64_t second, const char* zone) {
  if (!last.filled || last.second != second) return false;
  if (zone == nullptr) return !last.hasZone;
  return last.hasZone && std::strcmp(last.zone, zone) == 0;
}

void FillSecond(SecondStamp& last, std::int64_t second, const char* zone) {
  LocalTime time;
  last.inRange = ToLocalSecond(second, time);
  std::snprintf(last.calendar, sizeof(last.calendar), "%04i-%02i-%02i %02i:%02i:%02i:", time.year, time.month,
                time.day, time.hour, time.minute, time.second);
  last.calendarLength = std::strlen(last.calendar);
  const std::string offset = FormatTimeZoneOffset(time.offsetSeconds);
  last.offsetLength = std::min(offset.size(), sizeof(last.offset) - 1);
  std::memcpy(last.offset, offset.data(), last.offsetLength);
  last.second = second;
  last.hasZone = zone != nullptr;
  const std::size_t zoneLength = zone ? std::strlen(zone) : 0;
  last.filled = zoneLength < sizeof(last.zone);
  if (last.filled && zone) std::memcpy(last.zone, zone, zoneLength + 1);
}

}  // namespace

void FormatTimeStamps(std::int64_t utcNs, TimeStampTexts& texts) noexcept {
  std::int64_t second = utcNs / 1000000000;
  std::int64_t rest = utcNs % 1000000000;
  if (rest < 0) {
    rest += 1000000000;
    --second;
  }
  SecondStamp& last = tLast;
  const char* zone = std::getenv("TZ");
  if (!IsSameSecond(last, second, zone)) FillSecond(last, second, zone);
  const int millisecond = last.inRange ? static_cast<int>(rest / 1000000) : 0;
  const std::size_t length = last.calendarLength;
  std::memcpy(texts.plain, last.calendar, length);
  char* digits = texts.plain + length;
  digits[0] = static_cast<char>('0' + millisecond / 100);
  digits[1] = static_cast<char>('0' + millisecond / 10 % 10);
  digits[2] = static_cast<char>('0' + millisecond % 10);
  digits[3] = ' ';
  digits[4] = '\0';
  // The second form: 'T' between date and time, the offset instead of the blank.
  std::memcpy(texts.withZone, texts.plain, length + 3);
  texts.withZone[10] = 'T';
  std::memcpy(texts.withZone + length + 3, last.offset, last.offsetLength);
  texts.withZone[length + 3 + last.offsetLength] = '\0';
}

}  // namespace Logging
