#include "logging/record/time_stamp.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <string>

#include "support/clock_test_support.h"

namespace {

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kSecond = 1000 * kMs;

// 2024-03-07 11:05:09 UTC.
std::int64_t BaseNs() {
  std::tm fields{};
  fields.tm_year = 124;
  fields.tm_mon = 2;
  fields.tm_mday = 7;
  fields.tm_hour = 11;
  fields.tm_min = 5;
  fields.tm_sec = 9;
  return static_cast<std::int64_t>(timegm(&fields)) * kSecond;
}

// One thread stamps these in order, so each row also checks that what the
// thread kept from the row before does not leak into it.
TEST(TimeStampTest, EveryStampMatchesItsInstantAndZone) {
  struct Case {
    const char* zone;
    std::int64_t utcNs;
    const char* plain;
    const char* withZone;
  };
  const std::int64_t base = BaseNs();
  const std::int64_t beforeRange = -5 * kSecond + 7 * kMs;
  const Case cases[] = {
      {"UTC-3", base + 42 * kMs, "2024-03-07 14:05:09:042 ", "2024-03-07T14:05:09:042+03:00 "},
      {"UTC-3", base + 999 * kMs, "2024-03-07 14:05:09:999 ", "2024-03-07T14:05:09:999+03:00 "},
      {"UTC-3", base + kSecond, "2024-03-07 14:05:10:000 ", "2024-03-07T14:05:10:000+03:00 "},
      {"UTC-3", base + 500 * kMs, "2024-03-07 14:05:09:500 ", "2024-03-07T14:05:09:500+03:00 "},
      // The same second under another zone.
      {"UTC+5", base + 500 * kMs, "2024-03-07 06:05:09:500 ", "2024-03-07T06:05:09:500-05:00 "},
      {"UTC+5:30", base + 500 * kMs, "2024-03-07 05:35:09:500 ", "2024-03-07T05:35:09:500-05:30 "},
      // Zones of the same name and standard offset, told apart by their rules.
      {"EST5EDT,M3.1.0,M11.1.0", base + 1 * kMs, "2024-03-07 07:05:09:001 ", "2024-03-07T07:05:09:001-04:00 "},
      {"EST5EDT,M3.2.0,M11.1.0", base + 1 * kMs, "2024-03-07 06:05:09:001 ", "2024-03-07T06:05:09:001-05:00 "},
      // Before the runtime's range: the default time without milliseconds.
      {"UTC0", beforeRange, "1970-01-01 00:00:00:000 ", "1970-01-01T00:00:00:000+00:00 "},
      {"UTC0", base + 3 * kMs, "2024-03-07 11:05:09:003 ", "2024-03-07T11:05:09:003+00:00 "},
  };
  for (const Case& c : cases) {
    ClockTest::TimeZoneScope zone(c.zone);
    Logging::TimeStampTexts texts;
    Logging::FormatTimeStamps(c.utcNs, texts);
    EXPECT_EQ(c.plain, std::string(texts.plain)) << c.zone << " " << c.utcNs;
    EXPECT_EQ(c.withZone, std::string(texts.withZone)) << c.zone << " " << c.utcNs;
  }
}

}  // namespace
