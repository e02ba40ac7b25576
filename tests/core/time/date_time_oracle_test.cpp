// Compares DateTime with python3's datetime/zoneinfo over the whole range, in
// several zones, across the switch to the reference-year conversion.
#include "core/time/date_time.h"
#include "core/date_time_test_support.h"
#include "support/file_text.h"
#include "support/peers.h"
#include "support/spawn.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Common::DateTime;
using namespace DateTimeTest;

const char* const kZones[] = {"UTC", "Asia/Kolkata", "America/New_York", "Australia/Lord_Howe",
                              "Pacific/Chatham"};

// Answers, per input line: "O zone t" -> "utcoffset isdst" of the zone at
// UTC second t; "C t" -> the UTC calendar fields of t, "-" past python's years.
constexpr const char* kOracle = R"(import datetime, sys, zoneinfo
print('ready')
E = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)
zones = {}
for line in open(sys.argv[1]):
    p = line.split()
    try:
        d = E + datetime.timedelta(seconds=int(p[-1]))
    except OverflowError:
        print('-')
        continue
    if p[0] == 'O':
        z = zones.setdefault(p[1], zoneinfo.ZoneInfo(p[1]))
        l = d.astimezone(z)
        print(int(l.utcoffset().total_seconds()), 1 if l.dst() else 0)
    else:
        print(d.year, d.month, d.day, d.hour, d.minute, d.second, (d.weekday() + 1) % 7, d.timetuple().tm_yday - 1)
)";

void AddSpan(std::vector<std::int64_t>& out, std::int64_t from, std::int64_t to, std::int64_t step) {
  for (std::int64_t s = from; s <= to; s += step)
    if (s >= kMin && s <= kMax) out.push_back(s);
}

std::vector<std::int64_t> SampleInstants() {
  std::vector<std::int64_t> v = {kMin, kMin + 1, -1, 0, 1, kMaxDirect - 1, kMaxDirect, kMaxDirect + 1, kMax - 1, kMax};
  // Around the epoch and the end of the runtime's range.
  AddSpan(v, -2 * 86400, 2 * 86400, 97 * 60);
  AddSpan(v, kMaxDirect - 2 * 86400, kMaxDirect + 2 * 86400, 97 * 60);
  // February 28 to March 1 in leap and common years, inside and outside the runtime's range.
  for (std::int64_t y : {1601LL, 1700LL, 1900LL, 1904LL, 1968LL, 1969LL, 2000LL, 2024LL, 2100LL, 2999LL, 3004LL,
                         3100LL, 9996LL, 10000LL, 123456LL, 29229668LL})
    AddSpan(v, SecondsFromCivil(y, 2, 27), SecondsFromCivil(y, 3, 2), 3 * 3600 + 1800);
  // Year ends, where local offsets move the year.
  for (std::int64_t y : {1601LL, 1968LL, 1969LL, 1999LL, 2999LL, 3000LL, 3001LL, 9999LL, 10000LL, 29229670LL,
                         29229671LL})
    AddSpan(v, SecondsFromCivil(y, 12, 30), SecondsFromCivil(y + 1, 1, 2), 2 * 3600 + 1200);
  // Daylight-saving changes of the zones in 2024, a quarter of an hour apart.
  for (auto [m, d] : {std::pair{3, 10}, {11, 3}, {4, 6}, {10, 5}, {9, 28}})
    AddSpan(v, SecondsFromCivil(2024, m, d), SecondsFromCivil(2024, m, d + 2), 900);
  // Whole years far from the runtime's range, so the reference years' daylight-saving changes are met.
  AddSpan(v, SecondsFromCivil(1800, 1, 1), SecondsFromCivil(1801, 1, 1), 23 * 3600 + 17 * 60);
  AddSpan(v, SecondsFromCivil(5000, 1, 1), SecondsFromCivil(5001, 1, 1), 23 * 3600 + 17 * 60);
  // Spread over the whole range.
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 400; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    const std::int64_t top = i < 300 ? SecondsFromCivil(10000, 1, 1) : kMax;
    v.push_back(kMin + static_cast<std::int64_t>((x >> 11) % static_cast<std::uint64_t>(top - kMin)));
  }
  return v;
}

// The UTC second whose zone offset applies: the instant itself inside the
// runtime's range, else the same month, day and time in 1970 (years up to
// 1970) or 3000, February 29 counting as February 28.
std::int64_t ReferenceInstant(std::int64_t s) {
  if (s >= 0 && s <= kMaxDirect) return s;
  const Civil c = CivilFromSeconds(s);
  const std::int64_t year = c.year <= 1970 ? 1970 : 3000;
  const int day = (c.month == 2 && c.day == 29) ? 28 : c.day;
  return SecondsFromCivil(year, c.month, day, c.hour, c.minute, c.second);
}

struct ZoneAnswer {
  std::int64_t offset = 0;
  int isdst = 0;
};

// Runs python3 once over all queries: "ready", then one answer line per
// query; a problem when python3 or its zoneinfo cannot answer.
TestSupport::PeerProblem AskPython(const std::vector<std::string>& queries, std::vector<std::string>& answers) {
  if (TestSupport::PeerProblem missing = TestSupport::RequirePrograms({"python3"})) return missing;
  TestSupport::TempFolder dir("date-time-oracle");
  TestSupport::WriteFile(dir.Path("oracle.py"), kOracle);
  std::string input;
  for (const std::string& q : queries) input += q + '\n';
  TestSupport::WriteFile(dir.Path("queries.txt"), input);
  const std::vector<std::string> command = {TestSupport::FindProgram("python3"), dir.Path("oracle.py"),
                                            dir.Path("queries.txt")};
  const TestSupport::ProgramResult result = TestSupport::RunProgram(command);
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) answers.push_back(line);
  if (!result.Succeeded() || answers.empty() || answers.front() != "ready") {
    return {"python3", "the zoneinfo oracle did not run: " + result.Describe(command)};
  }
  answers.erase(answers.begin());
  return {};
}

class DateTimeOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    instants_ = new std::vector<std::int64_t>(SampleInstants());
    std::vector<std::string> queries;
    for (std::int64_t s : *instants_) queries.push_back("C " + std::to_string(s));
    for (const char* zone : kZones)
      for (std::int64_t s : *instants_) queries.push_back(std::string("O ") + zone + " " + std::to_string(ReferenceInstant(s)));
    answers_ = new std::vector<std::string>();
    problem_ = AskPython(queries, *answers_);
    queryCount_ = queries.size();
  }
  static void TearDownTestSuite() {
    delete instants_;
    delete answers_;
    instants_ = nullptr;
    answers_ = nullptr;
  }
  void SetUp() override {
    ORVA_REQUIRE_PEER(problem_);
    ASSERT_EQ(answers_->size(), queryCount_) << "python3 did not answer every query";
  }

  static const std::vector<std::int64_t>& Instants() { return *instants_; }
  // The "C" answer for instant i.
  static std::string CivilAnswer(std::size_t i) { return (*answers_)[i]; }
  static ZoneAnswer Zone(std::size_t zoneIndex, std::size_t i) {
    std::istringstream in((*answers_)[instants_->size() * (1 + zoneIndex) + i]);
    ZoneAnswer a;
    in >> a.offset >> a.isdst;
    return a;
  }

 private:
  static inline std::vector<std::int64_t>* instants_ = nullptr;
  static inline std::vector<std::string>* answers_ = nullptr;
  static inline std::size_t queryCount_ = 0;
  static inline TestSupport::PeerProblem problem_;
};

TEST_F(DateTimeOracle, UtcFieldsAgreeWithPythonAndTheIndependentCalendar) {
  for (std::size_t i = 0; i < Instants().size(); ++i) {
    const std::int64_t s = Instants()[i];
    SCOPED_TRACE(s);
    const Civil c = CivilFromSeconds(s);
    if (c.year <= 9999) {
      std::ostringstream mine;
      mine << c.year << ' ' << c.month << ' ' << c.day << ' ' << c.hour << ' ' << c.minute << ' ' << c.second << ' '
           << c.wday << ' ' << c.yday;
      ASSERT_EQ(mine.str(), CivilAnswer(i)) << "the test's own calendar disagrees with python";
    }
    const DateTime t(DateTime::Utc, s, 5);
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.Seconds(), s);
    EXPECT_EQ(t.Nanoseconds(), 5);
    ExpectFields(t, c, 0);

    DateTime back(DateTime::Utc);
    back.SetFields(static_cast<std::int32_t>(c.year), c.month, c.day, c.hour, c.minute, c.second, 5, 0);
    EXPECT_EQ(back.Seconds(), s);
    EXPECT_EQ(back.Nanoseconds(), 5);
    ExpectFields(back, c, 0);
  }
}

TEST_F(DateTimeOracle, LocalFieldsAgreeWithPythonInEveryZone) {
  for (std::size_t z = 0; z < std::size(kZones); ++z) {
    TimeZoneScope scope(kZones[z]);
    for (std::size_t i = 0; i < Instants().size(); ++i) {
      const std::int64_t s = Instants()[i];
      SCOPED_TRACE(std::string(kZones[z]) + " " + std::to_string(s));
      const ZoneAnswer zone = Zone(z, i);
      const Civil c = CivilFromSeconds(s + zone.offset);
      const DateTime t(DateTime::Local, s, 0);
      ASSERT_TRUE(t.IsValid());
      EXPECT_EQ(t.Seconds(), s);
      ExpectFields(t, c, zone.isdst);

      DateTime back(DateTime::Local);
      back.SetFields(static_cast<std::int32_t>(c.year), c.month, c.day, c.hour, c.minute, c.second, 0, zone.isdst);
      EXPECT_EQ(back.Seconds(), s);
      ExpectFields(back, c, zone.isdst);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
