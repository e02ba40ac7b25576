/*
 * Checks DateTime against fixed expected values: the ends of its range, the named constants,
 * out-of-range fields, millisecond arithmetic, system times, the clock and kind conversions. Most
 * tests walk a table, building a value from an instant or through Make and comparing its seconds,
 * nanoseconds and calendar fields; invalid results go to ExpectInvalid. Expected fields come from
 * literals or from SecondsFromCivil and CivilFromSeconds, which know no time zones. Local cases
 * therefore add the zone's offset by hand or state the wall clock, and hold a TimeZoneScope while
 * DateTime values are built and changed.
 */
#include "core/time/date_time.h"
#include "core/date_time_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using Common::DateTime;
using namespace DateTimeTest;

// Named values are constants, usable before any dynamic initialisation.
static_assert(DateTime::Epoch.IsValid() && DateTime::Epoch.Fields().tm_wday == 4);
// tm_year counts from 1900, so 1601 is stored as -299. tm_wday counts from Sunday as 0, so the 1
// is a Monday and the epoch's 4 is a Thursday.
static_assert(DateTime::MinValue.Fields().tm_year == -299 && DateTime::MinValue.Fields().tm_wday == 1);

// Seconds of the fields read as a wall clock (to compare neighbouring values).
std::int64_t WallSeconds(const DateTime& t) {
  const Platform::TimeFields& f = t.Fields();
  // The zone's offset stays in the result, so this is not the UTC instant. The difference of two
  // results equals elapsed time only when both values have the same offset.
  return SecondsFromCivil(f.tm_year + std::int64_t{1900}, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
}

// Goes through SetFields, so arguments outside their usual ranges are allowed and get normalized.
// An isdst of -1 leaves the daylight-saving choice to the conversion, as with mktime; pass 0 or 1
// where a wall time occurs twice.
DateTime Make(std::int32_t kind, int y, int mo, int d, int h = 0, int mi = 0, int s = 0, std::int64_t ns = 0,
              int isdst = -1) {
  DateTime t(kind);
  t.SetFields(y, mo, d, h, mi, s, ns, isdst);
  return t;
}

// There is one invalid state: INT64_MIN seconds, zero nanoseconds and all fields zero. Only the
// kind survives, so the caller passes the kind it expects.
void ExpectInvalid(const DateTime& t, std::int32_t kind) {
  EXPECT_FALSE(t.IsValid());
  EXPECT_EQ(t.Seconds(), INT64_MIN);
  EXPECT_EQ(t.Nanoseconds(), 0);
  EXPECT_EQ(t.GetKind(), kind);
  const Platform::TimeFields& f = t.Fields();
  // The OR is zero only if each of the nine fields is zero, and a single check covers them.
  EXPECT_EQ(f.tm_sec | f.tm_min | f.tm_hour | f.tm_mday | f.tm_mon | f.tm_year | f.tm_wday | f.tm_yday | f.tm_isdst, 0);
}

// The limits apply to the UTC instant, not to the local date. In Asia/Kolkata kMin is valid
// although its wall clock already reads 05:30, and kMin - 1 is invalid although its wall clock
// still reads 05:29:59 on January 1, 1601.
TEST(DateTime, RangeEndsAndTheValuesJustOutside) {
  struct Case {
    const char* zone;
    std::int32_t kind;
    std::int64_t seconds;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"UTC", DateTime::Utc, kMin, true},          {"UTC", DateTime::Utc, kMax, true},
      {"UTC", DateTime::Utc, kMin - 1, false},     {"UTC", DateTime::Utc, kMax + 1, false},
      {"UTC", DateTime::Utc, INT64_MIN, false},    {"UTC", DateTime::Utc, INT64_MAX, false},
      {"UTC", 7, kMin, true},                      // any kind but local converts as UTC
      {"Asia/Kolkata", DateTime::Local, kMin, true}, {"America/New_York", DateTime::Local, kMax, true},
      {"Asia/Kolkata", DateTime::Local, kMin - 1, false}, {"Asia/Kolkata", DateTime::Local, kMax + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
    TimeZoneScope zone(c.zone);
    const DateTime t(c.kind, c.seconds, 42);
    if (!c.valid) {
      ExpectInvalid(t, c.kind);
      continue;
    }
    EXPECT_EQ(t.Seconds(), c.seconds);
    EXPECT_EQ(t.Nanoseconds(), 42);
  }
  const DateTime first(DateTime::Utc, kMin, 0);
  ExpectFields(first, {1601, 1, 1, 0, 0, 0, 1, 0}, 0);
  EXPECT_EQ(first.Fields().tm_year, -299);
  // The last year is odd and so a common year, which makes December 31 day 364 when counting from
  // 0.
  ExpectFields(DateTime(DateTime::Utc, kMax, 0), {29229671, 12, 31, 23, 59, 59, CivilFromSeconds(kMax).wday, 364}, 0);
}

TEST(DateTime, NamedValuesMatchTheirSeconds) {
  struct Case {
    // A reference, so the table checks the named constants themselves. It must bind to an object
    // that outlives the table, which a temporary would not.
    const DateTime& value;
    std::int64_t seconds;
    std::int32_t nanoseconds;
    std::int64_t year;
  };
  const std::vector<Case> cases = {
      {DateTime::MinValue, kMin, 0, 1601},
      {DateTime::MaxValue, kMax, 999999999, 29229671},
      {DateTime::Epoch, 0, 0, 1970},
      {DateTime::MaxDirectValue, kMaxDirect, 999999999, 3001},
      {DateTime::MinSystemValue, kMin, 0, 1601},
      {DateTime::MaxSystemValue, 910670515199, 999999999, 30827},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(c.value.GetKind(), DateTime::Utc);
    EXPECT_EQ(c.value.Seconds(), c.seconds);
    EXPECT_EQ(c.value.Nanoseconds(), c.nanoseconds);
    ExpectFields(c.value, CivilFromSeconds(c.seconds), 0);
    // The year is also compared with a literal, because the fields above are derived from the same
    // seconds and would not show a limit that lies in another year than intended.
    EXPECT_EQ(c.value.Fields().tm_year + std::int64_t{1900}, c.year);
  }
}

// Up to kMaxDirect the instant is converted directly, and one second later through a reference
// year. The wall clock must advance by exactly one second, which shows that both ways use the same
// offset. Weekday and day of year may be compared for equality because no zone here is at midnight
// then: New York goes from 02:59:59 to 03:00:00, Chatham from 21:44:59 to 21:45:00.
TEST(DateTime, RuntimeAndReferenceYearAgreeAtTheSwitch) {
  for (const char* zone : {"UTC", "Asia/Kolkata", "America/New_York", "Pacific/Chatham"}) {
    for (std::int32_t kind : {DateTime::Utc, DateTime::Local}) {
      SCOPED_TRACE(std::string(zone) + " kind " + std::to_string(kind));
      TimeZoneScope scope(zone);
      const DateTime direct(kind, kMaxDirect, 0);
      const DateTime shifted(kind, kMaxDirect + 1, 0);
      ASSERT_TRUE(direct.IsValid());
      ASSERT_TRUE(shifted.IsValid());
      EXPECT_EQ(WallSeconds(shifted) - WallSeconds(direct), 1);
      EXPECT_EQ(shifted.Fields().tm_isdst, direct.Fields().tm_isdst);
      EXPECT_EQ(shifted.Fields().tm_wday, direct.Fields().tm_wday);
      EXPECT_EQ(shifted.Fields().tm_yday, direct.Fields().tm_yday);
    }
  }
  ExpectFields(DateTime(DateTime::Utc, kMaxDirect, 0), {3001, 1, 1, 7, 59, 59, 4, 0}, 0);
  ExpectFields(DateTime(DateTime::Utc, kMaxDirect + 1, 0), {3001, 1, 1, 8, 0, 0, 4, 0}, 0);
}

// 1904 and 3004 are leap years, but the reference years 1970 and 3000 are not, so February 29 has
// no counterpart there. The hours also put the UTC date on another day than the local one: 02:15
// in Kolkata is 20:45 UTC on February 28, and 21:15 in New York is 02:15 UTC on March 1.
TEST(DateTime, LeapDaysOutsideTheRuntimeRange) {
  struct Case {
    const char* zone;
    std::int32_t kind;
    int year;
    int hour;
  };
  const std::vector<Case> cases = {
      {"UTC", DateTime::Utc, 1904, 12},          {"UTC", DateTime::Utc, 3004, 12},
      {"Asia/Kolkata", DateTime::Local, 1904, 2},  // a UTC date of February 28
      {"Asia/Kolkata", DateTime::Local, 3004, 23},
      {"America/New_York", DateTime::Local, 1904, 21},  // a UTC date of March 1
      {"America/New_York", DateTime::Local, 3004, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year));
    TimeZoneScope scope(c.zone);
    const DateTime leap = Make(c.kind, c.year, 2, 29, c.hour, 15);
    ASSERT_TRUE(leap.IsValid());
    // The wall time is treated as if it were UTC, only to obtain the weekday and day of year that
    // belong to that date. The zone's offset plays no part in these expected fields.
    const Civil leapDay = CivilFromSeconds(SecondsFromCivil(c.year, 2, 29, c.hour, 15));
    ExpectFields(leap, leapDay, 0);
    // Rebuilding the value from its seconds checks the opposite conversion, so an error that
    // SetFields makes in the instant cannot stay hidden behind correct fields.
    ExpectFields(DateTime(c.kind, leap.Seconds(), 0), leapDay, 0);

    DateTime next = leap;
    next.AddMilliseconds(86400000);
    ExpectFields(next, CivilFromSeconds(SecondsFromCivil(c.year, 3, 1, c.hour, 15)), 0);
    EXPECT_EQ(next.Seconds() - leap.Seconds(), 86400);
    ExpectFields(DateTime(c.kind, next.Seconds(), 0), CivilFromSeconds(SecondsFromCivil(c.year, 3, 1, c.hour, 15)), 0);
  }
}

TEST(DateTime, EarlyJanuaryFirst1970EastOfUtcGivesNegativeSeconds) {
  struct Case {
    const char* zone;
    std::int64_t seconds;
  };
  // Each entry is 00:30 local time, 1800 seconds, minus the zone's offset. Kolkata gives 1800 -
  // 19800 = -18000, which is 19:00 UTC on December 31, 1969, so a local date in 1970 can still lie
  // before the epoch.
  const std::vector<Case> cases = {
      {"Asia/Kolkata", 1800 - 19800},     // +05:30
      {"Pacific/Chatham", 1800 - 45900},  // +12:45
      {"America/New_York", 1800 + 18000},  // west: the runtime takes it directly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    TimeZoneScope scope(c.zone);
    const DateTime t = Make(DateTime::Local, 1970, 1, 1, 0, 30);
    EXPECT_EQ(t.Seconds(), c.seconds);
    ExpectFields(t, {1970, 1, 1, 0, 30, 0, 4, 0}, 0);
    ExpectFields(DateTime(DateTime::Local, c.seconds, 0), {1970, 1, 1, 0, 30, 0, 4, 0}, 0);
  }
}

TEST(DateTime, SetFieldsNormalizesOutOfRangeFields) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::int64_t nanoseconds;
    bool valid;
    std::int64_t seconds;
    std::int32_t expectedNanoseconds;
  };
  // Excess carries into the next larger field and negative values borrow from it. Day 40 of
  // February 2024 is March 11, as that month has 29 days; month -11 is twelve months before
  // January 2024; -1 nanosecond becomes 999999999 in the previous second. Rows may also cross
  // between conversion ranges, as 48 hours after December 31, 1969 does. Range is judged after
  // normalizing, so one second before 1601 is invalid. The last two columns are not read in
  // invalid rows.
  const std::vector<Case> cases = {
      {2023, 13, 1, 0, 0, 0, 0, true, SecondsFromCivil(2024, 1, 1), 0},
      {2024, 0, 15, 0, 0, 0, 0, true, SecondsFromCivil(2023, 12, 15), 0},
      {2024, -11, 1, 0, 0, 0, 0, true, SecondsFromCivil(2023, 1, 1), 0},
      {2024, 25, 1, 0, 0, 0, 0, true, SecondsFromCivil(2026, 1, 1), 0},
      {2024, 2, 40, 0, 0, 0, 0, true, SecondsFromCivil(2024, 3, 11), 0},
      {2024, 12, 31, 25, 0, 0, 0, true, SecondsFromCivil(2025, 1, 1, 1), 0},
      {2024, 1, 1, 0, 0, -1, 0, true, SecondsFromCivil(2023, 12, 31, 23, 59, 59), 0},
      {2024, 1, 1, 0, 0, 0, 1500000000, true, SecondsFromCivil(2024, 1, 1, 0, 0, 1), 500000000},
      {2024, 1, 1, 0, 0, 0, -1, true, SecondsFromCivil(2023, 12, 31, 23, 59, 59), 999999999},
      {1969, 12, 31, 48, 0, 0, 0, true, SecondsFromCivil(1970, 1, 2), 0},
      {5000, 14, 1, 0, 0, 0, 0, true, SecondsFromCivil(5001, 2, 1), 0},
      {1601, 1, 1, 0, 0, -1, 0, false, 0, 0},
      {29229671, 12, 31, 24, 0, 0, 0, false, 0, 0},
      {INT32_MAX, 13, 1, 0, 0, 0, 0, false, 0, 0},  // the year overflows
      {INT32_MIN, 1, 1, 0, 0, 0, 0, false, 0, 0},
  };
  for (std::int32_t kind : {DateTime::Utc, DateTime::Local}) {
    // With UTC as the local zone, both kinds must give the same seconds, so one table serves both.
    TimeZoneScope scope("UTC");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day) + " kind " +
                   std::to_string(kind));
      DateTime t = Make(kind, c.year, c.month, c.day, c.hour, c.minute, c.second, c.nanoseconds, 0);
      if (!c.valid) {
        ExpectInvalid(t, kind);
        continue;
      }
      EXPECT_EQ(t.Seconds(), c.seconds);
      EXPECT_EQ(t.Nanoseconds(), c.expectedNanoseconds);
      ExpectFields(t, CivilFromSeconds(c.seconds), 0);
    }
  }
}

TEST(DateTime, SetFieldsStartsFromZeroNanoseconds) {
  DateTime t(DateTime::Utc, 0, 700000000);
  // Were the new nanoseconds added to the old 700000000, the sum of 1200000000 would carry, giving
  // one second more and 200000000 nanoseconds.
  t.SetFields(2000, 1, 1, 0, 0, 0, 500000000, 0);
  EXPECT_EQ(t.Seconds(), SecondsFromCivil(2000, 1, 1));
  EXPECT_EQ(t.Nanoseconds(), 500000000);
}

TEST(DateTime, DiffMillisecondsTruncatesTowardZero) {
  struct Case {
    std::int64_t s1;
    std::int32_t ns1;
    std::int64_t s2;
    std::int32_t ns2;
    std::int64_t expected;
  };
  // Seconds and nanoseconds are turned into milliseconds separately and then added. For 11 s
  // against 10.999999999 s that is 1000 + (-999999999 / 1000000) = 1000 - 999 = 1, although less
  // than a millisecond has passed. With 1 nanosecond in place of 999999999 the second part
  // truncates to 0 and the result is 1000.
  const std::vector<Case> cases = {
      {10, 999000000, 10, 1000000, 998},
      {10, 1000000, 10, 999000000, -998},
      {11, 0, 10, 999999999, 1},  // the nanosecond difference is truncated apart from the seconds
      {11, 0, 10, 1, 1000},
      {10, 1, 11, 0, -1000},
      {kMax, 999999999, kMin, 0, (kMax - kMin) * 1000 + 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The operands have different kinds on purpose: only the instants count, so the result does
    // not depend on the machine's time zone.
    EXPECT_EQ(DateTime(DateTime::Utc, c.s1, c.ns1).DiffMilliseconds(DateTime(DateTime::Local, c.s2, c.ns2)),
              c.expected);
  }
}

TEST(DateTime, AddMillisecondsOnUtcValues) {
  struct Case {
    std::int64_t seconds;
    std::int32_t nanoseconds;
    std::int64_t count;
    bool valid;
    std::int64_t expectedSeconds;
    std::int32_t expectedNanoseconds;
  };
  const std::int64_t day = SecondsFromCivil(2024, 3, 1);
  // Nanoseconds stay between 0 and 999999999, so a negative count borrows whole seconds: -2500 ms
  // is -3 s plus 500 ms. Digits below a millisecond are kept: 999123456 plus 1 ms carries one
  // second and leaves 123456. The INT64_MIN count must end as invalid; negating it first would
  // overflow.
  const std::vector<Case> cases = {
      {day, 0, -1, true, day - 1, 999000000},
      {day, 999123456, 1, true, day + 1, 123456},
      {day, 500000000, 0, true, day, 500000000},
      {day, 0, 366LL * 86400000, true, SecondsFromCivil(2025, 3, 2), 0},
      {day, 0, -2500, true, day - 3, 500000000},
      {SecondsFromCivil(3000, 12, 31, 23, 59, 59), 500000000, 1000, true, SecondsFromCivil(3001, 1, 1), 500000000},
      {SecondsFromCivil(1970, 1, 1), 0, -86400001, true, SecondsFromCivil(1969, 12, 30, 23, 59, 59), 999000000},
      {kMin, 0, 1000LL * (kMax - kMin), true, kMax, 0},
      {kMax, 999000000, 1, false, 0, 0},
      {kMin, 0, -1, false, 0, 0},
      {0, 0, INT64_MIN, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + " + " + std::to_string(c.count));
    DateTime t(DateTime::Utc, c.seconds, c.nanoseconds);
    t.AddMilliseconds(c.count);
    if (!c.valid) {
      ExpectInvalid(t, DateTime::Utc);
      continue;
    }
    EXPECT_EQ(t.Seconds(), c.expectedSeconds);
    EXPECT_EQ(t.Nanoseconds(), c.expectedNanoseconds);
    ExpectFields(t, CivilFromSeconds(c.expectedSeconds), 0);
  }
}

// Adding moves the instant by the elapsed time, and the wall clock and flag are then those of the
// zone at the new instant. The end flag can therefore differ from the start flag.
TEST(DateTime, AddMillisecondsOnLocalValuesKeepsTheDaylightSavingFlag) {
  struct Wall {
    int year, month, day, hour, minute, second;
  };
  struct Case {
    const char* zone;
    Wall start;
    int isdst;
    std::int64_t count;
    // Counts the change of Seconds() alone. Taking 1 ms from a whole second gives -1 here, with
    // the remainder held in the nanoseconds.
    std::int64_t instantMoves;  // seconds
    Wall end;
    int endIsdst;
  };
  const std::vector<Case> cases = {
      {"Asia/Kolkata", {2024, 1, 1, 0, 0, 0}, 0, -1, -1, {2023, 12, 31, 23, 59, 59}, 0},
      {"Asia/Kolkata", {1800, 1, 1, 0, 0, 0}, 0, -1, -1, {1799, 12, 31, 23, 59, 59}, 0},
      // One hour after 01:30 EST on the day clocks go forward is 03:30 EDT.
      {"America/New_York", {2024, 3, 10, 1, 30, 0}, 0, 3600000, 3600, {2024, 3, 10, 3, 30, 0}, 1},
      // One hour after 01:30 EDT on the day clocks go back is 01:30 EST.
      {"America/New_York", {2024, 11, 3, 1, 30, 0}, 1, 3600000, 3600, {2024, 11, 3, 1, 30, 0}, 0},
      // A day on the local clock that keeps "standard time" across the change: 24 hours later.
      {"America/New_York", {2024, 3, 9, 12, 0, 0}, 0, 86400000, 86400, {2024, 3, 10, 13, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    TimeZoneScope scope(c.zone);
    DateTime t = Make(DateTime::Local, c.start.year, c.start.month, c.start.day, c.start.hour,
                      c.start.minute, c.start.second, 0, c.isdst);
    ASSERT_TRUE(t.IsValid());
    // On November 3, 2024, 01:30 occurs twice in New York, and the flag picks which one. If the
    // start were resolved to the other, the checks below would measure from an instant an hour
    // off.
    ASSERT_EQ(t.Fields().tm_isdst, c.isdst);
    const std::int64_t before = t.Seconds();
    t.AddMilliseconds(c.count);
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.Seconds() - before, c.instantMoves);
    const Platform::TimeFields& f = t.Fields();
    EXPECT_EQ(f.tm_year + std::int64_t{1900}, c.end.year);
    EXPECT_EQ(f.tm_mon + 1, c.end.month);
    EXPECT_EQ(f.tm_mday, c.end.day);
    EXPECT_EQ(f.tm_hour, c.end.hour);
    EXPECT_EQ(f.tm_min, c.end.minute);
    EXPECT_EQ(f.tm_sec, c.end.second);
    EXPECT_EQ(f.tm_isdst, c.endIsdst);
  }
}

TEST(DateTime, AddMillisecondsLeavesAnInvalidValueAlone) {
  DateTime t(DateTime::Local);
  t.AddMilliseconds(1000);
  ExpectInvalid(t, DateTime::Local);
}

TEST(DateTime, SystemTimeRoundTripAndLimits) {
  TimeZoneScope scope("Asia/Kolkata");
  // 08:35:09 UTC is 14:05:09 in Kolkata. The 42999999 nanoseconds are cut, not rounded, to 42 ms,
  // so the way back gives 42000000.
  const DateTime local(DateTime::Local, SecondsFromCivil(2024, 3, 7, 8, 35, 9), 42999999);
  const Platform::SystemTime st = local.ToSystemTime();
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 7);
  EXPECT_EQ(st.wDayOfWeek, 4);
  EXPECT_EQ(st.wHour, 14);  // local fields, +05:30
  EXPECT_EQ(st.wMinute, 5);
  EXPECT_EQ(st.wSecond, 9);
  EXPECT_EQ(st.wMilliseconds, 42);

  Platform::SystemTime wrongDay = st;
  wrongDay.wDayOfWeek = 6;  // ignored
  const DateTime back = DateTime::FromSystemTime(wrongDay, DateTime::Local, -1);
  EXPECT_EQ(back.Seconds(), local.Seconds());
  EXPECT_EQ(back.Nanoseconds(), 42000000);
  EXPECT_EQ(back.Fields().tm_wday, 4);

  struct Case {
    Platform::SystemTime time;
    std::int32_t kind;
    bool valid;
  };
  // The third value is the day of the week, left at 0 whatever the date because it is ignored. The
  // last row is 23:59:59 UTC on December 31, 1600 once the +05:30 of the scope above is taken off.
  const std::vector<Case> cases = {
      {{30827, 12, 0, 31, 23, 59, 59, 999}, DateTime::Utc, true},
      {{30828, 1, 0, 1, 0, 0, 0, 0}, DateTime::Utc, false},
      {{1601, 1, 0, 1, 0, 0, 0, 0}, DateTime::Utc, true},
      {{1600, 12, 0, 31, 23, 59, 59, 0}, DateTime::Utc, false},
      {{1601, 1, 0, 1, 5, 29, 59, 0}, DateTime::Local, false},  // before 1601 in UTC
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time.wYear);
    const DateTime t = DateTime::FromSystemTime(c.time, c.kind, 0);
    EXPECT_EQ(t.IsValid(), c.valid);
    EXPECT_EQ(t.IsSystemValid(), c.valid);
    if (!c.valid) ExpectInvalid(t, c.kind);
  }
  // A year past 30827 cannot be expressed as a system time, so the result is all zeros; callers
  // can ask IsSystemValid first.
  const Platform::SystemTime beyond = DateTime::MaxValue.ToSystemTime();
  EXPECT_EQ(beyond.wYear | beyond.wMonth | beyond.wDay | beyond.wHour | beyond.wMilliseconds, 0);
  EXPECT_FALSE(DateTime::MaxValue.IsSystemValid());
  EXPECT_TRUE(DateTime::MaxSystemValue.IsSystemValid());
}

TEST(DateTime, NowReadsTheWallClockToTheMillisecond) {
  TimeZoneScope scope("Asia/Kolkata");
  {
    FakeClock clock;
    clock.systemTimeNs = 1700000000123456789;
    const DateTime local = DateTime::Now();
    EXPECT_EQ(local.GetKind(), DateTime::Local);
    EXPECT_EQ(local.Seconds(), 1700000000);
    EXPECT_EQ(local.Nanoseconds(), 123000000);
    EXPECT_EQ(local.GetMilliseconds(), 123);
    ExpectFields(local, CivilFromSeconds(1700000000 + 19800), 0);
    const DateTime utc = DateTime::NowUtc();
    EXPECT_EQ(utc.GetKind(), DateTime::Utc);
    ExpectFields(utc, CivilFromSeconds(1700000000), 0);
  }
  {
    FakeClock clock;
    // One nanosecond before the epoch must round down to second -1 with 999 ms. Division that
    // truncates toward zero would give second 0 instead.
    clock.systemTimeNs = -1;
    const DateTime utc = DateTime::NowUtc();
    EXPECT_EQ(utc.Seconds(), -1);
    EXPECT_EQ(utc.Nanoseconds(), 999000000);
  }
}

// Comparison uses seconds, then nanoseconds, and ignores the kind, so a UTC and a local value of
// the same instant are equal. Converting the kind keeps the instant and changes only the fields:
// second 101 reads 19:01:41 on December 31, 1969 in New York.
TEST(DateTime, OrderAndKindConversionsFollowTheInstant) {
  TimeZoneScope scope("America/New_York");
  const DateTime a(DateTime::Utc, 100, 5);
  const DateTime b(DateTime::Local, 100, 6);
  const DateTime c(DateTime::Utc, 101, 0);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(a, DateTime(DateTime::Local, 100, 5));
  EXPECT_NE(a, b);

  const DateTime local = c.ToLocal();
  EXPECT_EQ(local.GetKind(), DateTime::Local);
  EXPECT_EQ(local, c);
  ExpectFields(local, CivilFromSeconds(101 - 18000), 0);
  const DateTime utc = local.ToUtc();
  EXPECT_EQ(utc.GetKind(), DateTime::Utc);
  ExpectFields(utc, CivilFromSeconds(101), 0);
  // Converting an invalid value leaves it invalid, but the result carries the requested kind.
  ExpectInvalid(DateTime(DateTime::Utc).ToLocal(), DateTime::Local);
}

}  // namespace
