/*
 * Checks the strict and the lenient integer parsers against fixed inputs. The strict ones return a
 * success flag and refuse a text with anything left over, while the lenient ones have no checked
 * return value and report through the output argument alone. The lenient test reuses its output
 * variables from call to call, so a parser that failed to write would leave the preceding result
 * to be seen.
 */
#include "core/strings/number_parsing.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
  std::string text;
  unsigned radix;
  bool ok;
  std::uint64_t value;  // checked when ok
};

TEST(ParseUInt64A, StrictRules) {
  // Radix 10 also takes hexadecimal marked by a 0x prefix or an h suffix, but not by both: "1Fh"
  // is 1 * 16 + 15 = 31. Radix 16 refuses the prefix, and no blank may follow the suffix.
  const std::vector<ParseCase> cases = {
      {"42", 10, true, 42},
      {" 0x1F ", 10, true, 31},
      {"0X1f", 10, true, 31},
      {"00x10", 10, true, 16},
      {"1Fh", 10, true, 31},
      {"1fH", 10, true, 31},
      {"  7  ", 10, true, 7},
      {"18446744073709551615", 10, true, 18446744073709551615ull},
      {"0xFFFFFFFFFFFFFFFF", 10, true, 18446744073709551615ull},
      {"1F", 16, true, 31},
      {"z", 36, true, 35},
      {"101", 2, true, 5},
      {"0x", 10, false, 0},
      {"0x1Fh", 10, false, 0},
      {"12 3", 10, false, 0},
      {"18446744073709551616", 10, false, 0},
      {"", 10, false, 0},
      {"   ", 10, false, 0},
      {"h", 10, false, 0},
      {"1x5", 10, false, 0},
      {"0x1x2", 10, false, 0},
      {"x1", 10, false, 0},
      {"1F", 10, false, 0},
      {"1h ", 10, false, 0},
      {"12h3", 10, false, 0},
      {"-1", 10, false, 0},
      {"+1", 10, false, 0},
      {"0x1F", 16, false, 0},
      {"2", 2, false, 0},
      {"", 16, false, 0},
  };
  for (const auto& c : cases) {
    // No successful case expects 99, so returning true without storing a value fails the test.
    std::uint64_t value = 99;
    EXPECT_EQ(Common::ParseUInt64A(value, c.text, c.radix), c.ok) << "'" << c.text << "' radix " << c.radix;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(ParseUInt64, WideTwinUsesTheSameRules) {
  std::uint64_t value = 0;
  EXPECT_TRUE(Common::ParseUInt64(value, L" 0x1F ", 10));
  EXPECT_EQ(value, 31u);
  EXPECT_TRUE(Common::ParseUInt64(value, L"1Fh", 10));
  EXPECT_EQ(value, 31u);
  EXPECT_FALSE(Common::ParseUInt64(value, L"12 3", 10));
  // A unit whose low byte is a digit is still not a digit.
  EXPECT_FALSE(Common::ParseUInt64(value, L"\u0131", 10));
}

TEST(LenientParsers, FollowTheCRuntime) {
  std::uint32_t u = 7;
  // 4294967297 is 2^32 + 1, and only the low 32 bits are kept.
  Common::StrToULong("4294967297", u);
  EXPECT_EQ(u, 1u);
  Common::StrToULong("  12abc", u);
  EXPECT_EQ(u, 12u);
  Common::StrToULong("abc", u);
  EXPECT_EQ(u, 0u);
  Common::StrToULong("-1", u);
  EXPECT_EQ(u, 0xFFFFFFFFu);

  std::int64_t s = 0;
  Common::StrToLong("-5x", s);
  EXPECT_EQ(s, -5);
  // Signed overflow stops at the limit and does not wrap.
  Common::StrToLong("99999999999999999999", s);
  EXPECT_EQ(s, INT64_MAX);

  Common::WStrToULong(L" 123}", u);
  EXPECT_EQ(u, 123u);
  Common::WStrToULong(L"", u);
  EXPECT_EQ(u, 0u);
}

TEST(StrToULongN, ReadsAtMostSixtyThreeCharacters) {
  // 63 zeros then "12345678": only the zeros are read.
  const std::string text = std::string(63, '0') + "1234567";
  ASSERT_EQ(text.size(), 70u);
  std::uint32_t value = 5;
  Common::StrToULongN(text.data(), text.size(), value);
  EXPECT_EQ(value, 0u);
  // With 62 zeros the digit 1 is the 63rd character, the last one read.
  const std::string shifted = std::string(62, '0') + "12345678";
  Common::StrToULongN(shifted.data(), shifted.size(), value);
  EXPECT_EQ(value, 1u);
  Common::StrToULongN("123", 2, value);
  EXPECT_EQ(value, 12u);
}

}  // namespace
