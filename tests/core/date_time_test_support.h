/*
 * Gives date tests an independent calendar to compare with: it turns civil dates into seconds
 * since 1970 and back, and ExpectFields compares the result with a DateTime's fields. Days and
 * seconds are 64-bit, and times before 1970 are handled by rounding down.
 */
#pragma once

#include "core/time/date_time.h"
#include "support/clock_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace DateTimeTest {

using ClockTest::FakeClock;
using ClockTest::TimeZoneScope;

inline constexpr std::int64_t kMin = -11644473600;
inline constexpr std::int64_t kMax = 922337189107199;
inline constexpr std::int64_t kMaxDirect = 32535244799;

// A proleptic Gregorian calendar written apart from the one under test:
// days since 1970-01-01 by era arithmetic (eras of 400 years from March 1, year 0).
inline std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // January and February count with the year before, which puts the leap day at the end of the
  // year.
  y -= m <= 2;
  // Plain division rounds towards zero; the shift by 399 makes year -1 fall in era -1 instead of
  // era 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the era part is 4 * 146097 = 584388 and doe is 135080, together 719468, so the
  // result is 0.
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year;
  int month, day, hour, minute, second, wday, yday;
};

inline Civil CivilFromSeconds(std::int64_t s) {
  std::int64_t days = s / 86400;
  std::int64_t rest = s % 86400;
  // Second -1 gives day 0 and rest -1, which becomes day -1 and rest 86399: 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t y = yoe + era * 400 + (m <= 2);
  Civil c{};
  c.year = y;
  c.month = m;
  c.day = d;
  c.hour = static_cast<int>(rest / 3600);
  c.minute = static_cast<int>(rest / 60 % 60);
  c.second = static_cast<int>(rest % 60);
  // Adding 7 keeps the value positive for days before 1970: day -1 gives 10 % 7 = 3, a Wednesday.
  c.wday = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  c.yday = static_cast<int>(days - DaysFromCivil(y, 1, 1));
  return c;
}

inline std::int64_t SecondsFromCivil(std::int64_t y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  return DaysFromCivil(y, m, d) * 86400 + hh * 3600 + mm * 60 + ss;
}

inline void ExpectFields(const Common::DateTime& t, const Civil& c, int isdst) {
  const Platform::TimeFields& f = t.Fields();
  EXPECT_EQ(f.tm_year + std::int64_t{1900}, c.year);
  EXPECT_EQ(f.tm_mon + 1, c.month);
  EXPECT_EQ(f.tm_mday, c.day);
  EXPECT_EQ(f.tm_hour, c.hour);
  EXPECT_EQ(f.tm_min, c.minute);
  EXPECT_EQ(f.tm_sec, c.second);
  EXPECT_EQ(f.tm_wday, c.wday);
  EXPECT_EQ(f.tm_yday, c.yday);
  EXPECT_EQ(f.tm_isdst, isdst);
}

}  // namespace DateTimeTest
