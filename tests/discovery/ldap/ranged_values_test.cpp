/*
 * Checks reading a multi-valued attribute in ranges. ReadInRanges asks a RangeSource for 1000
 * values at a time and goes on after the last index received, until a range is marked last, is
 * missing or is empty. A ScriptedSource plays the server and keeps the requests, so the tests can
 * check the sequence as well as the values. SliceRange and ParseRangeOption, which cut ranges from
 * a whole list and read them from attribute names, are tested directly.
 */
#include "discovery/ldap/ranged_values.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace DedIzeriz::Detail;

// The names carry their index, so gaps, repeats and wrong order show: Values(2, 5) is "v5", "v6".
std::vector<std::string> Values(std::size_t count, std::size_t first = 0) {
  std::vector<std::string> values;
  for (std::size_t i = first; i < first + count; ++i) values.push_back("v" + std::to_string(i));
  return values;
}

// Answers each request as the function says and keeps the requests.
class ScriptedSource : public RangeSource {
 public:
  explicit ScriptedSource(std::function<ValueRange(std::uint32_t, std::uint32_t)> answer)
      : answer_(std::move(answer)) {}
  ValueRange Read(std::uint32_t low, std::uint32_t high) override {
    requests.emplace_back(low, high);
    return answer_(low, high);
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> requests;

 private:
  std::function<ValueRange(std::uint32_t, std::uint32_t)> answer_;
};

// An Active Directory that holds `total` values and sends at most `cap` per request.
ScriptedSource Directory(std::uint32_t total, std::uint32_t cap) {
  // Captures by value, since the function outlives this call and its parameters.
  return ScriptedSource([=](std::uint32_t low, std::uint32_t high) {
    ValueRange range;
    if (low >= total) return range;
    // The end is exclusive. With 1200 values, a cap of 500 and a request for 500 to 1499 it is
    // min(1500, 1200, 1000) = 1000, so v500 to v999 are sent and high is 999.
    const std::uint32_t end = std::min({high + 1, total, low + cap});
    range.present = true;
    range.values = Values(end - low, low);
    range.last = end == total;
    range.high = end - 1;
    return range;
  });
}

TEST(RangedValues, ReadsRangeAfterRangeInOrder) {
  ScriptedSource source = Directory(2500, 1500);
  // Values already in the vector must survive, because the ranges are appended. Hence 2501
  // entries, with v0 at index 1.
  std::vector<std::string> values = {"kept"};
  ASSERT_TRUE(ReadInRanges(source, values));
  ASSERT_EQ(2501u, values.size());
  EXPECT_EQ("v0", values[1]);
  EXPECT_EQ("v2499", values.back());
  EXPECT_EQ((std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 999}, {1000, 1999}, {2000, 2999}}),
            source.requests);
}

TEST(RangedValues, AServerSendingLessThanAskedIsFollowedFromWhereItStopped) {
  ScriptedSource source = Directory(1200, 500);
  std::vector<std::string> values;
  ASSERT_TRUE(ReadInRanges(source, values));
  EXPECT_EQ(Values(1200), values);
  // Each request starts one past the high index received, not one past the one asked for: 0 to 499
  // came back first, so the next starts at 500.
  EXPECT_EQ((std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 999}, {500, 1499}, {1000, 1999}}),
            source.requests);
}

TEST(RangedValues, AMissingOrEmptyRangeEndsTheReadAndValuesReadAreFound) {
  // Exactly 1000 values, and a server that names the first range without "*".
  ScriptedSource thousand([](std::uint32_t low, std::uint32_t) {
    ValueRange range;
    if (low > 0) return range;
    range.present = true;
    range.values = Values(1000);
    range.high = 999;
    return range;
  });
  std::vector<std::string> values;
  EXPECT_TRUE(ReadInRanges(thousand, values));
  EXPECT_EQ(1000u, values.size());
  // The first range is full but not marked last, so a second request at 1000 is needed to learn
  // that nothing follows.
  EXPECT_EQ(2u, thousand.requests.size());

  ScriptedSource empty([](std::uint32_t, std::uint32_t) {
    ValueRange range;
    range.present = true;
    range.high = 999;
    return range;
  });
  values.clear();
  // A range that is present but holds no values ends the read at once. Going on from its high
  // index could repeat without end on such a server.
  EXPECT_FALSE(ReadInRanges(empty, values));
  EXPECT_EQ(1u, empty.requests.size());

  ScriptedSource absent([](std::uint32_t, std::uint32_t) { return ValueRange{}; });
  EXPECT_FALSE(ReadInRanges(absent, values));
  EXPECT_TRUE(values.empty());
}

TEST(RangedValues, AttributesHeldWholeAreServedInTheSameRanges) {
  const std::vector<std::string> whole = Values(2500);
  const ValueRange middle = SliceRange(whole, 1000, 1999);
  EXPECT_TRUE(middle.present);
  EXPECT_FALSE(middle.last);
  EXPECT_EQ(1999u, middle.high);
  EXPECT_EQ(Values(1000, 1000), middle.values);
  const ValueRange tail = SliceRange(whole, 2000, 2999);
  EXPECT_TRUE(tail.last);
  EXPECT_EQ(500u, tail.values.size());
  // An index equal to the size is already past the end, so the range is absent and not an empty
  // one that is present.
  EXPECT_FALSE(SliceRange(whole, 2500, 3499).present);
  EXPECT_FALSE(SliceRange({}, 0, 999).present);
}

// An asterisk as the upper bound sets last and leaves high at 0, so high means something only when
// last is false. The attribute name must match in full, though in any case: "memberOf" is not
// taken for "member".
TEST(RangedValues, RangeOptionsOfReturnedAttributes) {
  const struct {
    const char* description;
    bool parsed;
    std::uint32_t low, high;
    bool last;
  } cases[] = {
      {"member;range=0-999", true, 0, 999, false},
      {"MEMBER;Range=1000-*", true, 1000, 0, true},
      {"member", false, 0, 0, false},
      {"memberOf;range=0-999", false, 0, 0, false},
      {"member;range=0-", false, 0, 0, false},
      {"member;range=x-9", false, 0, 0, false},
      {"member;range=5", false, 0, 0, false},
  };
  for (const auto& c : cases) {
    std::uint32_t low = 0, high = 0;
    bool last = false;
    ASSERT_EQ(c.parsed, ParseRangeOption(c.description, "member", low, high, last)) << c.description;
    // The outputs are left unchecked after a failed parse, so callers shouldn't rely on them.
    if (!c.parsed) continue;
    EXPECT_EQ(c.low, low) << c.description;
    EXPECT_EQ(c.high, high) << c.description;
    EXPECT_EQ(c.last, last) << c.description;
  }
}

}  // namespace
