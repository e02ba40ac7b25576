/*
 * Checks TimeFormatWin, which turns dates and times into text and back by locale patterns.
 * Expected texts come from python3: Oracle() runs a small script once over kMoments and caches the
 * split lines. The same lines then drive a formatting test and a parsing test. The other tests use
 * fixed tables for patterns, time zones, failure codes and a Russian locale. The fixture resets
 * the thread locale around each test, because the patterns depend on it at the moment an object is
 * created.
 */
#include "core/time/time_format_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "support/clock_test_support.h"
#include "support/file_text.h"
#include "support/peers.h"
#include "support/spawn.h"
#include "support/temp_folder.h"
#include "platform/machine/locale_info.h"

namespace {

using Common::DateTime;
using Common::TimeFormatWin;

// The values are handed to Create as plain numbers. The last test passes 7, which is neither
// style, to see how an unknown one is answered.
enum Style { ShortDate = 0, LongDate = 1 };
enum Mode { DateOnly = 0, TimeOnly = 1, DateAndTime = 2 };

struct Moment {
  int year, month, day, hour, minute, second;
};

// The third field, the day of the week, is left 0 whatever the date. The long-date test still
// expects names such as "Monday" for 4 March 2024, so the name has to come from the date and not
// from this field.
DateTime Local(const Moment& m) {
  Platform::SystemTime time{static_cast<std::uint16_t>(m.year),   static_cast<std::uint16_t>(m.month), 0,
                            static_cast<std::uint16_t>(m.day),    static_cast<std::uint16_t>(m.hour),
                            static_cast<std::uint16_t>(m.minute), static_cast<std::uint16_t>(m.second), 0};
  return DateTime::FromSystemTime(time, DateTime::Local, -1);
}

// Fields() counts years from 1900 and months from 0, so March 2024 is held as 124 and 2 and
// compares equal after the two additions. A failed ASSERT here leaves only this helper; the
// calling test goes on to its next line.
void ExpectMoment(const DateTime& value, const Moment& m, const std::string& context) {
  ASSERT_TRUE(value.IsValid()) << context;
  EXPECT_EQ(value.GetKind(), DateTime::Local) << context;
  const Platform::TimeFields& f = value.Fields();
  EXPECT_EQ(f.tm_year + 1900, m.year) << context;
  EXPECT_EQ(f.tm_mon + 1, m.month) << context;
  EXPECT_EQ(f.tm_mday, m.day) << context;
  EXPECT_EQ(f.tm_hour, m.hour) << context;
  EXPECT_EQ(f.tm_min, m.minute) << context;
  EXPECT_EQ(f.tm_sec, m.second) << context;
}

std::wstring W(const char* text) { return Common::Utf8ToWString(text); }
std::string N(const std::wstring& text) { return Common::WideToNarrow(text); }

// Moments the oracle renders; picked for one- and two-digit fields, noon,
// midnight, a leap day and the ends of the year.
const std::vector<Moment> kMoments = {
    {2024, 3, 4, 0, 0, 0},    {1999, 12, 31, 23, 59, 59}, {2026, 12, 13, 12, 5, 9},
    {2000, 2, 29, 11, 0, 7},  {1970, 1, 1, 0, 30, 0},     {2038, 1, 19, 3, 14, 8},
    {2101, 7, 14, 18, 45, 30}};

// python3 renders each moment in the C locale (the en-US names): long date,
// short date, time; one "|"-separated line per moment.
constexpr char kOracle[] = R"(import sys, datetime
for line in open(sys.argv[1]):
    y, mo, d, h, mi, s = map(int, line.split())
    t = datetime.datetime(y, mo, d, h, mi, s)
    print(t.strftime('%A, %B %-d, %Y') + '|' + t.strftime('%-m/%-d/%Y') + '|' + t.strftime('%-I:%M:%S %p'))
)";

struct OracleLine {
  std::string longDate, shortDate, time;
};

// Asked once per test binary; the problem says why there are no lines.
struct OracleAnswer {
  // Holds one entry for each of kMoments in the same order, or nothing at all when problem is set.
  std::vector<OracleLine> lines;
  TestSupport::PeerProblem problem;
};

const OracleAnswer& Oracle() {
  // A static local filled by a lambda that is called on the spot, so python3 runs on the first
  // call only and later calls return the cached answer.
  static const OracleAnswer answer = [] {
    OracleAnswer out;
    // The assignment is also the test: a problem that converts to true means python3 cannot be
    // used, and the answer goes back without lines.
    if ((out.problem = TestSupport::RequirePrograms({"python3"}))) return out;
    TestSupport::TempFolder dir("time-format-oracle");
    TestSupport::WriteFile(dir.Path("oracle.py"), kOracle);
    std::string moments;
    // Writes one line of six numbers per moment, such as "2024 3 4 0 0 0", which the script splits
    // at the blanks.
    for (const Moment& m : kMoments) {
      moments += std::to_string(m.year) + ' ' + std::to_string(m.month) + ' ' + std::to_string(m.day) + ' ' +
                 std::to_string(m.hour) + ' ' + std::to_string(m.minute) + ' ' + std::to_string(m.second) + '\n';
    }
    TestSupport::WriteFile(dir.Path("moments.txt"), moments);
    // The moments file is the script's first argument, the one it opens as sys.argv[1].
    const std::vector<std::string> command = {TestSupport::FindProgram("python3"), dir.Path("oracle.py"),
                                              dir.Path("moments.txt")};
    const TestSupport::ProgramResult result = TestSupport::RunProgram(command);
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
      // Without any bar, first is npos and first + 1 wraps round to 0; the second search then
      // finds nothing either, so the single check below covers both bars.
      const std::size_t first = line.find('|'), second = line.find('|', first + 1);
      if (second == std::string::npos) continue;
      // For "Monday, March 4, 2024|3/4/2024|12:00:00 AM" the bars are at 21 and 30, so the short
      // date starts at 22 and is 30 - 21 - 1 = 8 characters long.
      out.lines.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    // The tests pair lines with moments by index, so one lost line would shift the rest. A partial
    // answer is therefore dropped whole and reported as a problem.
    if (out.lines.size() != kMoments.size()) {
      out.lines.clear();
      out.problem = {"python3", "the formatting oracle did not answer every moment: " + result.Describe(command)};
    }
    return out;
  }();
  return answer;
}

class TimeFormatTest : public ::testing::Test {
 protected:
  // Some tests switch the thread to Russian. Setting en-US before and after each test keeps that
  // from reaching the next one.
  void SetUp() override { ASSERT_TRUE(Platform::SetThreadLocale(Platform::kLocaleEnUs)); }
  void TearDown() override { Platform::SetThreadLocale(Platform::kLocaleEnUs); }
};

TEST_F(TimeFormatTest, FormatsLikeTheOracle) {
  // Checked before the loop because lines is empty when there is a problem, and indexing it would
  // then be invalid.
  ORVA_REQUIRE_PEER(Oracle().problem);
  auto longDate = TimeFormatWin::Create(LongDate, DateOnly);
  auto shortDate = TimeFormatWin::Create(ShortDate, DateOnly);
  auto time = TimeFormatWin::Create(ShortDate, TimeOnly);
  auto both = TimeFormatWin::Create(ShortDate, DateAndTime);
  for (std::size_t i = 0; i < kMoments.size(); ++i) {
    const DateTime value = Local(kMoments[i]);
    const OracleLine& expected = Oracle().lines[i];
    std::wstring text;
    int count = longDate->Format(value, text);
    // A date or a time alone answers the length plus one for the terminator: "3/4/2024" has 8
    // characters and gives 9.
    EXPECT_EQ(count, static_cast<int>(text.size()) + 1);
    EXPECT_EQ(N(text), expected.longDate);
    count = shortDate->Format(value, text);
    EXPECT_EQ(count, static_cast<int>(text.size()) + 1);
    EXPECT_EQ(N(text), expected.shortDate);
    count = time->Format(value, text);
    EXPECT_EQ(count, static_cast<int>(text.size()) + 1);
    EXPECT_EQ(N(text), expected.time);
    count = both->Format(value, text);
    // Date and time together answer the bare length, without the extra one: "3/4/2024 12:00:00 AM"
    // gives 20.
    EXPECT_EQ(count, static_cast<int>(text.size()));
    EXPECT_EQ(N(text), expected.shortDate + " " + expected.time);
  }
}

TEST_F(TimeFormatTest, ParsesWhatTheOracleRenders) {
  ORVA_REQUIRE_PEER(Oracle().problem);
  auto longDate = TimeFormatWin::Create(LongDate, DateOnly);
  auto shortDate = TimeFormatWin::Create(ShortDate, DateOnly);
  auto both = TimeFormatWin::Create(ShortDate, DateAndTime);
  for (std::size_t i = 0; i < kMoments.size(); ++i) {
    const Moment& m = kMoments[i];
    // A pattern with no time fields must leave the time at midnight, so the date-only parses are
    // compared with this copy and not with m.
    const Moment midnight{m.year, m.month, m.day, 0, 0, 0};
    const OracleLine& text = Oracle().lines[i];
    DateTime value;
    EXPECT_EQ(longDate->Parse(W(text.longDate.c_str()), value), 0) << text.longDate;
    ExpectMoment(value, midnight, text.longDate);
    EXPECT_EQ(shortDate->Parse(W(text.shortDate.c_str()), value), 0) << text.shortDate;
    ExpectMoment(value, midnight, text.shortDate);
    const std::string full = text.shortDate + " " + text.time;
    EXPECT_EQ(both->Parse(W(full.c_str()), value), 0) << full;
    ExpectMoment(value, m, full);
  }
}

// A text that holds only a time lands on 1 January 1970. With a designator the hour is converted
// from the 12-hour clock: "7 PM" becomes 19, "12:00:00 AM" becomes 0 and "12:15 PM" stays 12.
TEST_F(TimeFormatTest, TimeOnlyTriesTheFixedPatternsFirst) {
  struct Case {
    const char* text;
    std::optional<Moment> expected;  // nullopt: fails
  };
  const std::vector<Case> cases = {
      {"13:05:09", Moment{1970, 1, 1, 13, 5, 9}},  // ends before the designator
      {"1:30 PM", Moment{1970, 1, 1, 13, 30, 0}},  // second fixed pattern
      {"12:00:00 AM", Moment{1970, 1, 1, 0, 0, 0}},
      {"12:15 PM", Moment{1970, 1, 1, 12, 15, 0}},
      {"7 PM", Moment{1970, 1, 1, 19, 0, 0}},      // third fixed pattern
      {"  09:41:02 AM", Moment{1970, 1, 1, 9, 41, 2}},  // leading blanks skipped
      {"0:30 PM", std::nullopt},   // hour 0 with a designator ends the attempts
      {"13:30 PM", std::nullopt},  // above 12 with a designator
      {"24:00:00", std::nullopt},
      {"10:61", std::nullopt},
      {"", std::nullopt},
      {"noon", std::nullopt},
  };
  auto format = TimeFormatWin::Create(ShortDate, TimeOnly);
  for (const Case& c : cases) {
    // Starts out as Utc with a time of its own, so a successful parse has to change the kind to
    // Local and a failed one has to leave the value invalid.
    DateTime value(DateTime::Utc, 0, 0);
    const int result = format->Parse(W(c.text), value);
    if (c.expected) {
      EXPECT_EQ(result, 0) << c.text;
      ExpectMoment(value, *c.expected, c.text);
    } else {
      // Parse gives -1 for each failing text here, the empty one included, while ParsePattern
      // below also has a -2.
      EXPECT_EQ(result, -1) << c.text;
      EXPECT_FALSE(value.IsValid()) << c.text;
    }
  }
}

// A result of 0 is success. -1 is given where text and pattern disagree, as in "24-12" against a
// quoted dot; -2 where the text stops inside a number or a day or month is too large, as in
// "32.01". Fields the pattern or text does not supply stay at 1 January 1970, 00:00:00.
TEST_F(TimeFormatTest, ParsePatternMatchesTokenByToken) {
  struct Case {
    const char* pattern;
    const char* text;
    int expectedResult;
    // Compared only when expectedResult is 0; the failing rows leave it empty.
    Moment expected;
  };
  const std::vector<Case> cases = {
      {"dd'.'MM", "24.12", 0, {1970, 12, 24, 0, 0, 0}},
      {"dddd, MMMM d, yyyy", "Monday, March 4, 2024", 0, {2024, 3, 4, 0, 0, 0}},
      {"ddd, d MMM yyyy", "Wed, 9 Oct 2030", 0, {2030, 10, 9, 0, 0, 0}},
      {"dddd, MMMM d, yyyy", "March 4, 2024", -1, {}},  // no day name: its ", " must still match
      {"'at' HH 'h'", "at 07 h", 0, {1970, 1, 1, 7, 0, 0}},
      {"''yyyy", "2031", 0, {2031, 1, 1, 0, 0, 0}},       // two quotes make nothing
      {"d m yyyy", "3 m 2020", 0, {2020, 1, 3, 0, 0, 0}},  // a single m is literal
      {"M/d/yyyy", "12/5", 0, {1970, 12, 5, 0, 0, 0}},     // the text ends: fields keep their start
      {"yyyy", "202", -2, {}},                             // ends inside the year
      {"yy", "7", -2, {}},
      {"yyyy", "20x4", -1, {}},
      {"yy", "24", -1, {}},                                // year 24 is out of the calendar
      {"dd.MM", "32.01", -2, {}},
      {"d.M", "1.14", -2, {}},
      {"d.M", "x.1", -1, {}},
      {"d MMM yyyy", "4 Mrz 2024", -1, {}},                // no abbreviation fits and the 13th is empty
      {"dd'.'MM", "24-12", -1, {}},
      {"h:mm tt", "9:30 XM", -1, {}},
  };
  for (const Case& c : cases) {
    DateTime value;
    const int result = TimeFormatWin::ParsePattern(W(c.pattern), W(c.text), value);
    const std::string context = std::string(c.pattern) + " / " + c.text;
    EXPECT_EQ(result, c.expectedResult) << context;
    if (c.expectedResult == 0) {
      ExpectMoment(value, c.expected, context);
    } else {
      EXPECT_FALSE(value.IsValid()) << context;
    }
  }
}

TEST_F(TimeFormatTest, FormatsTheFieldsOfTheValuesKind) {
  // New York is five hours behind UTC on this date, so midnight UTC on 4 March is 7 PM on 3 March
  // in local fields. The zone is fixed so that the result does not depend on the machine.
  ClockTest::TimeZoneScope zone("America/New_York");
  auto both = TimeFormatWin::Create(ShortDate, DateAndTime);
  const std::int64_t march4Utc = 1709510400;  // 2024-03-04 00:00:00 UTC
  struct Case {
    const char* name;
    DateTime value;
    // 0 marks a value that cannot be formatted; otherwise it is the text length without a
    // terminator.
    int expectedCount;
    const char* expectedText;
  };
  const std::vector<Case> cases = {
      {"utc fields", DateTime(DateTime::Utc, march4Utc, 0), 20, "3/4/2024 12:00:00 AM"},
      {"local fields", DateTime(DateTime::Local, march4Utc, 0), 19, "3/3/2024 7:00:00 PM"},
      {"after 30827-12-31", DateTime(DateTime::Utc, DateTime::MaxSystemValue.Seconds() + 1, 0), 0, ""},
      {"invalid", DateTime(DateTime::Utc), 0, ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that the failing rows show the text is emptied and not just left alone.
    std::wstring text = L"stale";
    EXPECT_EQ(both->Format(c.value, text), c.expectedCount) << c.name;
    EXPECT_EQ(N(text), c.expectedText) << c.name;
  }
}

TEST_F(TimeFormatTest, RussianLongDateUsesGenitiveMonths) {
  // Must come before Create, which reads the patterns of the current thread locale.
  ASSERT_TRUE(Platform::SetThreadLocale(Platform::kLocaleRuRu));
  auto longDate = TimeFormatWin::Create(LongDate, DateOnly);
  std::wstring text;
  ASSERT_GT(longDate->Format(Local({2024, 3, 4, 10, 0, 0}), text), 0);
  // The month stands after a day number, so it takes the form "марта" and not the standalone
  // "март". The parse below has to accept the same form for November.
  EXPECT_EQ(N(text), "4 марта 2024 г.");
  DateTime value;
  EXPECT_EQ(longDate->Parse(W("15 ноября 2023 г."), value), 0);
  ExpectMoment(value, {2023, 11, 15, 0, 0, 0}, "ru long date");
  auto time = TimeFormatWin::Create(ShortDate, TimeOnly);
  EXPECT_EQ(time->Parse(W("21:07:05"), value), 0);
  ExpectMoment(value, {1970, 1, 1, 21, 7, 5}, "ru time");
}

// Both objects are made with the same arguments and differ only in the locale set at that moment.
// The English one keeps its pattern after the switch.
TEST_F(TimeFormatTest, PatternsAreReadWhenTheObjectIsMade) {
  auto english = TimeFormatWin::Create(ShortDate, DateOnly);
  ASSERT_TRUE(Platform::SetThreadLocale(Platform::kLocaleRuRu));
  auto russian = TimeFormatWin::Create(ShortDate, DateOnly);
  EXPECT_EQ(N(english->DatePattern()), "M/d/yyyy");
  EXPECT_EQ(N(russian->DatePattern()), "dd.MM.yyyy");
  // An unknown style still yields an object, but one with an empty date pattern, whose Format
  // answers 0.
  EXPECT_TRUE(TimeFormatWin::Create(7, DateOnly)->DatePattern().empty());
  std::wstring text;
  EXPECT_EQ(TimeFormatWin::Create(7, DateOnly)->Format(Local({2024, 3, 4, 0, 0, 0}), text), 0);
}

}  // namespace
