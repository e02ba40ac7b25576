/*
 * Folds out-of-range times and days into a year and day of year, going through an absolute day
 * number only when the day leaves its year.
 */
#include "core/time/date_time_calendar.h"

#include "core/error/safe_assert.h"

namespace Common::Calendar {

bool NormalizeFields(Platform::TimeFields& tm, std::int64_t extraDays) noexcept {
  if (!SAFE_ASSERT(tm.tm_mon >= 0 && tm.tm_mon < 12)) return false;
  std::int64_t year = std::int64_t{tm.tm_year} + 1900;
  std::int64_t dayOfYear = std::int64_t{DaysBeforeMonth(IsLeapYear(year), tm.tm_mon)} + tm.tm_mday - 1;
  if (__builtin_add_overflow(dayOfYear, extraDays, &dayOfYear)) return false;

  // Floor carries borrow from the larger unit: 00:00:-1 gives minutes -1 and hours -1, hence
  // 23:59:59 on the day before.
  const std::int64_t minutes = std::int64_t{tm.tm_min} + FloorDiv(tm.tm_sec, 60);
  const std::int64_t hours = std::int64_t{tm.tm_hour} + FloorDiv(minutes, 60);
  tm.tm_sec = static_cast<std::int32_t>(FloorMod(tm.tm_sec, 60));
  tm.tm_min = static_cast<std::int32_t>(FloorMod(minutes, 60));
  tm.tm_hour = static_cast<std::int32_t>(FloorMod(hours, 24));
  if (__builtin_add_overflow(dayOfYear, FloorDiv(hours, 24), &dayOfYear)) return false;

  // A day inside its year skips the range check, so UtcSecondsOf tests the resulting seconds
  // itself.
  if (dayOfYear < 0 || dayOfYear >= DaysInYear(year)) {
    std::int64_t dayNumber = 0;
    if (__builtin_add_overflow(DayNumberOfYear(year), dayOfYear, &dayNumber)) return false;
    if (dayNumber < 0 || dayNumber > kMaxDayNumber) return false;
    const YearAndDay yd = YearAndDayOf(dayNumber);
    year = yd.year;
    dayOfYear = yd.dayOfYear;
  }
  tm.tm_year = static_cast<std::int32_t>(year - 1900);
  tm.tm_mon = 0;
  tm.tm_yday = static_cast<std::int32_t>(dayOfYear);
  tm.tm_mday = tm.tm_yday + 1;
  return true;
}

}  // namespace Common::Calendar
