#include "logging/config/names.h"

#include <gtest/gtest.h>

#include "logging/record/log.h"

namespace {

using namespace Logging;

TEST(NamesTest, ParseNumber) {
  struct Case {
    const char* text;
    bool number;
    std::uint32_t value;
  };
  // Hexadecimal is marked by a leading 0x or a trailing h, but not by both. An empty text counts
  // as 0, 0x80000000 is held at the largest signed value, and -1 wraps to 0xFFFFFFFF.
  const Case cases[] = {
      {"10", true, 10},         {"0x10", true, 16},         {"10h", true, 16},  {"1fH", true, 31},
      {"0x10h", false, 0},      {"12a", false, 0},          {"", true, 0},      {"0x80000000", true, 0x7FFFFFFF},
      {"-1", true, 0xFFFFFFFF}, {" 7", true, 7},            {"+3", true, 3},    {"x", false, 0},
  };
  for (const Case& c : cases) {
    // The odd start value shows that an accepted text, even an empty one, really writes its
    // result.
    std::uint32_t value = 12345;
    EXPECT_EQ(c.number, ParseNumber(c.text, value)) << c.text;
    if (c.number) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
}

TEST(NamesTest, FlagNames) {
  struct Case {
    const char* word;
    bool accepted;
    std::uint32_t flags;
  };
  // Case and the OF_ prefix do not matter. A number is accepted too, but bits without a known flag
  // are dropped, so 0x1 succeeds and adds nothing.
  const Case cases[] = {{"TZD", true, OF_TZD},   {"Of_Tzd", true, OF_TZD}, {"0x100000", true, OF_TZD},
                        {"0x1", true, 0},        {"foo", false, 0},        {"sign", true, OF_SIGNATURE},
                        {"EOL", true, OF_NATIVE_EOL}};
  for (const Case& c : cases) {
    std::uint32_t flags = 0;
    EXPECT_EQ(c.accepted, ParseFlagName(c.word, flags)) << c.word;
    EXPECT_EQ(c.flags, flags) << c.word;
  }
  EXPECT_EQ("OF_TIMESTAMP | OF_TZD | OF_TID | OF_SIGNATURE | OF_DUMPERROR | OF_NATIVE_EOL", FormatFlags(0x1000F4));
  EXPECT_EQ("<none>", FormatFlags(0));
}

TEST(NamesTest, LevelsTypesAndResultCodes) {
  std::int32_t level = 0;
  EXPECT_TRUE(ParseLevelName("WARN", level));
  EXPECT_EQ(WARNING, level);
  EXPECT_TRUE(ParseLevelName("critical_error", level));
  EXPECT_EQ(CRITICAL_ERROR, level);
  // A level has to be given by name; digits are refused.
  EXPECT_FALSE(ParseLevelName("3", level));
  EXPECT_EQ("BLOCKED", FormatLevel(6));
  EXPECT_EQ("", FormatLevel(7));
  EXPECT_EQ("sharedfile", FormatBackendType(10));
  EXPECT_EQ("", FormatBackendType(3));
  EXPECT_EQ("0", FormatResultCode(0));
  EXPECT_EQ("LOGGING_RC_CHANNEL_DOES_NOT_EXIST", FormatResultCode(6));
  EXPECT_EQ("12", FormatResultCode(12));
}

TEST(NamesTest, BooleansListsAndPieces) {
  EXPECT_TRUE(ParseBool("YES"));
  EXPECT_FALSE(ParseBool("on"));
  EXPECT_EQ(2, ParseBoolOrOld("Old"));
  // The first value of a repeated key wins, "b=" keeps an empty value, and "c" without an equals
  // sign is left out.
  const auto list = ParseKeyValueList("a=1,b=,c,a=2");
  EXPECT_EQ((std::map<std::string, std::string>{{"a", "1"}, {"b", ""}}), list);
  EXPECT_EQ("dflt", GetListValue(list, "z", "dflt"));
  EXPECT_EQ("-5", GetListNumber(list, "z", -5));
  EXPECT_EQ(42, ToInt("42abc"));
  EXPECT_EQ(0, ToInt("abc"));
  EXPECT_EQ("n=v,", FormatNameValue("n", "v", true));
  EXPECT_EQ("n=18446744073709551615", FormatNameValue("n", ~std::uint64_t{0}, false));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), SplitText(";a;;b;", ';'));
}

}  // namespace
