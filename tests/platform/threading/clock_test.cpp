/*
 * Checks the tick counters, the wall clock and the conversions between seconds since 1970 and
 * calendar fields, in UTC and in local time. Most tests walk a table of cases and compare each
 * field, often converting back to see that the same second returns. A fake clock or a time zone is
 * put in place by a scoped object, so the code under test must be called while that object lives.
 */
#include "platform/threading/clock.h"
#include "support/clock_test_support.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

using ClockTest::FakeClock;
using ClockTest::TimeZoneScope;

// Takes calendar numbers as people write them and stores them with the offsets of struct tm: 2024
// becomes 124 and month 2 becomes 1. Nothing is range-checked, so month 13 passes through as 12
// for the normalizing tests.
Platform::TimeFields Fields(int year, int mon, int mday, int hour, int min, int sec, int isdst = 0) {
  Platform::TimeFields f;
  f.tm_year = year - 1900;
  f.tm_mon = mon - 1;
  f.tm_mday = mday;
  f.tm_hour = hour;
  f.tm_min = min;
  f.tm_sec = sec;
  f.tm_isdst = isdst;
  return f;
}

}  // namespace

TEST(Clock, TestClockReplacesTicksAndWallClockAndTickWraps) {
  {
    FakeClock fake;
    // The tick lies 5 above 2^32, so the 32-bit counter shows the low half, 5, while the 64-bit
    // one keeps the whole value.
    fake.tick = (std::uint64_t{1} << 32) + 5;
    fake.systemTimeNs = 1234567890123;
    EXPECT_EQ(Platform::GetTickCount(), 5u);
    EXPECT_EQ(Platform::GetTickCount64(), (std::uint64_t{1} << 32) + 5);
    EXPECT_EQ(Platform::GetSystemTimeNs(), 1234567890123);
  }

  const std::int64_t wall = Platform::GetSystemTimeNs();
  EXPECT_NE(wall, 1234567890123);
  // Both sides are whole seconds read at slightly different moments, so they may fall on either
  // side of a second's change; hence the tolerance.
  EXPECT_NEAR(static_cast<double>(wall / 1000000000), static_cast<double>(std::time(nullptr)), 2.0);
  const std::uint64_t first = Platform::GetTickCount64();
  EXPECT_GE(Platform::GetTickCount64(), first);
}

TEST(Clock, UtcConversionsKeepTheRuntimeRange) {
  struct Case {
    std::int64_t seconds;
    bool accepted;
    int year, mon, mday, hour, min, sec, wday, yday;
  };
  const std::vector<Case> cases = {
      {0, true, 1970, 1, 1, 0, 0, 0, 4, 0},
      {951782400, true, 2000, 2, 29, 0, 0, 0, 2, 59},
      {Platform::kMaxRuntimeSeconds, true, 3001, 1, 1, 7, 59, 59, 4, 0},
      {Platform::kMaxRuntimeSeconds + 1, false, 0, 0, 0, 0, 0, 0, 0, 0},
      {-1, false, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    // Year 1111 appears in no case, so finding it again after a refusal shows that the fields were
    // not written.
    Platform::TimeFields f = Fields(1111, 1, 1, 0, 0, 0);
    ASSERT_EQ(Platform::GmTime64(c.seconds, f), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(f.tm_year, 1111 - 1900);
      continue;
    }
    EXPECT_EQ(f.tm_year + 1900, c.year);
    EXPECT_EQ(f.tm_mon + 1, c.mon);
    EXPECT_EQ(f.tm_mday, c.mday);
    EXPECT_EQ(f.tm_hour, c.hour);
    EXPECT_EQ(f.tm_min, c.min);
    EXPECT_EQ(f.tm_sec, c.sec);
    EXPECT_EQ(f.tm_wday, c.wday);
    EXPECT_EQ(f.tm_yday, c.yday);
    Platform::TimeFields back = Fields(c.year, c.mon, c.mday, c.hour, c.min, c.sec);
    EXPECT_EQ(Platform::MkGmTime64(back), c.seconds);
  }
}

// An accepted date is rewritten in normal form, so 30 February 2024 becomes 1 March. A refused one
// keeps its input: second -1 of 1970 still reads 1 January 1970 and not 31 December 1969.
TEST(Clock, ComposingNormalizesOrRefusesWithoutTouchingFields) {
  struct Case {
    Platform::TimeFields in;
    std::int64_t expected;
    int year, mon, mday;
  };
  const std::vector<Case> cases = {
      {Fields(2023, 13, 1, 0, 0, 0), 1704067200, 2024, 1, 1},    // month 13
      {Fields(2024, 2, 30, 0, 0, 0), 1709251200, 2024, 3, 1},    // day past the month
      {Fields(1970, 1, 1, 0, 0, -1), -1, 1970, 1, 1},            // one second before 1970
      {Fields(3001, 1, 1, 8, 0, 0), -1, 3001, 1, 1},             // past the runtime range
  };
  for (const Case& c : cases) {
    Platform::TimeFields f = c.in;
    EXPECT_EQ(Platform::MkGmTime64(f), c.expected);
    EXPECT_EQ(f.tm_year + 1900, c.year);
    EXPECT_EQ(f.tm_mon + 1, c.mon);
    EXPECT_EQ(f.tm_mday, c.mday);
  }
}

// The expected hour is UTC plus the offset: 1700000000 is 22:13 UTC, and 19800 seconds (5:30) more
// gives 03:43 in Kolkata.
TEST(Clock, LocalTimeHonoursTzAndDaylightSaving) {
  struct Case {
    const char* zone;
    std::int64_t utcSeconds;
    std::int32_t offset;
    int isdst;
    int hour, min;
  };
  const std::vector<Case> cases = {
      {"UTC", 1700000000, 0, 0, 22, 13},
      {"Asia/Kolkata", 1700000000, 19800, 0, 3, 43},
      {"America/New_York", 1700000000, -18000, 0, 17, 13},         // November: EST
      {"America/New_York", 1690000000, -14400, 1, 0, 26},          // July: EDT
      {"Australia/Lord_Howe", 1700000000, 39600, 1, 9, 13},        // half-hour DST in effect
      {"Pacific/Chatham", 1690000000, 45900, 0, 17, 11},           // +12:45 in winter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    TimeZoneScope zone(c.zone);
    // Starts at 1 so that the 0 expected for UTC has to be written by the call.
    std::int32_t offset = 1;
    ASSERT_TRUE(Platform::GetLocalOffsetSeconds(c.utcSeconds, offset));
    EXPECT_EQ(offset, c.offset);
    Platform::TimeFields f;
    ASSERT_TRUE(Platform::LocalTime64(c.utcSeconds, f));
    EXPECT_EQ(f.tm_isdst, c.isdst);
    EXPECT_EQ(f.tm_hour, c.hour);
    EXPECT_EQ(f.tm_min, c.min);
    Platform::TimeFields back = f;
    // With -1 the conversion has to work out daylight saving by itself instead of taking the flag
    // from LocalTime64.
    back.tm_isdst = -1;
    EXPECT_EQ(Platform::MkTime64(back), c.utcSeconds);
  }
}

TEST(Clock, LocalCompositionRefusesInstantsBefore1970) {
  TimeZoneScope zone("Asia/Kolkata");
  // 00:30 in Kolkata is 19:00 UTC on the day before, which is negative and so refused, although
  // the local date is in 1970.
  Platform::TimeFields f = Fields(1970, 1, 1, 0, 30, 0, -1);
  EXPECT_EQ(Platform::MkTime64(f), -1);
  TimeZoneScope west("America/New_York");
  // The reverse case: the local date is in 1969, but 20:00 in New York is 01:00 UTC on 1 January
  // 1970, hence 3600.
  f = Fields(1969, 12, 31, 20, 0, 0, -1);
  EXPECT_EQ(Platform::MkTime64(f), 3600);
}
