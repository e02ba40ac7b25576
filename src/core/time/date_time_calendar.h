#pragma once

#include "platform/threading/clock.h"

#include <cstdint>

// Proleptic Gregorian arithmetic for DateTime. Day numbers count days since
// 1601-01-01 (day 0), the first day of a 400-year cycle. Wall seconds are
// seconds since 1970-01-01 00:00:00 on a clock of some fixed offset (UTC
// seconds are wall seconds at offset 0).
namespace Common::Calendar {

inline constexpr std::int64_t kSecondsPerDay = 86400;
inline constexpr std::int64_t kDaysPer400Years = 146097;
// 1970-01-01 as a day number.
inline constexpr std::int64_t kEpochDay = 134774;

// Valid range of DateTime seconds: 1601-01-01 00:00:00 to 29229671-12-31 23:59:59 UTC.
inline constexpr std::int64_t kMinSeconds = -11644473600;
inline constexpr std::int64_t kMaxSeconds = 922337189107199;
inline constexpr std::int64_t kMaxDayNumber = (kMaxSeconds - kMinSeconds) / kSecondsPerDay;

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr std::int64_t FloorMod(std::int64_t a, std::int64_t b) noexcept { return a - FloorDiv(a, b) * b; }

constexpr bool IsLeapYear(std::int64_t year) noexcept {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr std::int32_t DaysInYear(std::int64_t year) noexcept { return IsLeapYear(year) ? 366 : 365; }

// Days of the year before the first day of month 0..11.
constexpr std::int32_t DaysBeforeMonth(bool leap, std::int32_t month) noexcept {
  constexpr std::int32_t kCommon[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  constexpr std::int32_t kLeap[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
  return leap ? kLeap[month] : kCommon[month];
}

// Day number of January 1 of the year (negative before 1601).
constexpr std::int64_t DayNumberOfYear(std::int64_t year) noexcept {
  const std::int64_t n = year - 1601;
  return n * 365 + FloorDiv(n, 4) - FloorDiv(n, 100) + FloorDiv(n, 400);
}

struct YearAndDay {
  std::int64_t year;
  std::int32_t dayOfYear;
};

constexpr YearAndDay YearAndDayOf(std::int64_t dayNumber) noexcept {
  const std::int64_t cycles = FloorDiv(dayNumber, kDaysPer400Years);
  std::int64_t d = dayNumber - cycles * kDaysPer400Years;
  std::int64_t centuries = d / 36524;
  if (centuries > 3) centuries = 3;  // the last day of a leap 400th year
  d -= centuries * 36524;
  const std::int64_t quads = d / 1461;
  d -= quads * 1461;
  std::int64_t years = d / 365;
  if (years > 3) years = 3;  // the last day of a leap year
  d -= years * 365;
  return {1601 + cycles * 400 + centuries * 100 + quads * 4 + years, static_cast<std::int32_t>(d)};
}

// Broken-down fields of wall seconds; the daylight-saving flag is 0. The
// year must fit the 32-bit field (true for every DateTime plus any offset).
constexpr Platform::TimeFields FieldsOf(std::int64_t wallSeconds) noexcept {
  const std::int64_t dayNumber = FloorDiv(wallSeconds, kSecondsPerDay) + kEpochDay;
  const std::int64_t timeOfDay = FloorMod(wallSeconds, kSecondsPerDay);
  const YearAndDay yd = YearAndDayOf(dayNumber);
  const bool leap = IsLeapYear(yd.year);
  std::int32_t month = 11;
  while (DaysBeforeMonth(leap, month) > yd.dayOfYear) --month;
  Platform::TimeFields f;
  f.tm_sec = static_cast<std::int32_t>(timeOfDay % 60);
  f.tm_min = static_cast<std::int32_t>(timeOfDay / 60 % 60);
  f.tm_hour = static_cast<std::int32_t>(timeOfDay / 3600);
  f.tm_mday = yd.dayOfYear - DaysBeforeMonth(leap, month) + 1;
  f.tm_mon = month;
  f.tm_year = static_cast<std::int32_t>(yd.year - 1900);
  f.tm_wday = static_cast<std::int32_t>(FloorMod(dayNumber + 1, 7));  // day 0 was a Monday
  f.tm_yday = yd.dayOfYear;
  f.tm_isdst = 0;
  return f;
}

// Wall seconds of fields whose year, day of year and time of day are in range
// (month and day of month are not read).
constexpr std::int64_t WallSecondsOf(const Platform::TimeFields& f) noexcept {
  const std::int64_t dayNumber = DayNumberOfYear(std::int64_t{f.tm_year} + 1900) + f.tm_yday;
  return (dayNumber - kEpochDay) * kSecondsPerDay + f.tm_hour * 3600 + f.tm_min * 60 + f.tm_sec;
}

// Brings seconds, minutes and hours into range with floor carries, adds the
// carried and the extra days to the date and leaves month 0 with
// tm_mday = tm_yday + 1. The month must be 0..11 on entry. False when the
// arithmetic overflows or a date outside the year lands outside the valid range.
bool NormalizeFields(Platform::TimeFields& tm, std::int64_t extraDays) noexcept;

}  // namespace Common::Calendar
