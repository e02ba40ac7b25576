/*
 * Checks placeholder substitution and the conversion of typed values to text.
 * SubstitutePlaceholders works on arguments that are already strings; Format accepts mixed types
 * and converts each one first. The type of the format string decides the result: a wide format
 * gives wide text, a narrow one UTF-8. The ValueText cases check the number, boolean and null
 * conversions directly.
 */
#include "core/strings/format.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "core/strings/value_text.h"

namespace {

struct SubstituteCase {
  std::wstring format;
  std::vector<std::wstring> args;
  std::wstring expected;
};

TEST(SubstitutePlaceholders, FollowsThePlaceholderRules) {
  // Text that is no valid placeholder, or whose index has no argument, is copied unchanged.
  // Scanning resumes at an inner brace, so {1{0} gives {1x, and {{0}} keeps its outer braces.
  // Inserted text is not scanned again: an argument of {0}{1} appears literally.
  const std::vector<SubstituteCase> cases = {
      {L"{0} of {1}", {L"3", L"5"}, L"3 of 5"},
      {L"{1} {0}", {L"a", L"b"}, L"b a"},
      {L"{0}{0}", {L"a"}, L"aa"},
      {L"a {0} {2} {1}", {L"x", L"y"}, L"a x {2} {1}"},
      {L"{{0}}", {L"x"}, L"{x}"},
      {L"{a} {} {0", {L"x"}, L"{a} {} {0"},
      {L"{00}", {L"x"}, L"x"},
      {L"{0}", {L"{0}{1}"}, L"{0}{1}"},
      {L"{1{0}", {L"x"}, L"{1x"},
      {L"no placeholders", {L"x"}, L"no placeholders"},
      {L"{0}", {}, L"{0}"},
      {L"{", {L"x"}, L"{"},
      {L"{99999999999999999999} {0}", {L"x"}, L"{99999999999999999999} {0}"},
      {L"", {L"x"}, L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Common::SubstitutePlaceholders(c.format, c.args), c.expected) << Common::WideToNarrow(c.format);
  }
}

TEST(SubstitutePlaceholdersA, WorksOnBytes) {
  EXPECT_EQ(Common::SubstitutePlaceholdersA("a {0} {2} {1}", {"x", "y"}), "a x {2} {1}");
  // The multi-byte characters must pass through whole, and the {0} that comes in as an argument
  // must stay.
  EXPECT_EQ(Common::SubstitutePlaceholdersA("\xC3\xA9{1}{0}", {"\xE2\x82\xAC", "{0}"}), "\xC3\xA9{0}\xE2\x82\xAC");
  // Only the first 63 of seventy zeros are read: index 0.
  EXPECT_EQ(Common::SubstitutePlaceholdersA("{" + std::string(70, '0') + "}", {"x"}), "x");
}

TEST(Format, ConvertsEachArgumentByItsType) {
  const std::string narrow = "n\xC3\xA9";
  const std::wstring wide = L"w\u00E9";
  EXPECT_EQ(Common::Format(L"{0}|{1}|{2}", narrow, wide, "c\xC3\xA9"), L"n\u00E9|w\u00E9|c\u00E9");
  EXPECT_EQ(Common::Format(L"{0}", L"wide literal"), L"wide literal");
  // A null string pointer counts as empty text.
  EXPECT_EQ(Common::Format(L"{0}", static_cast<const wchar_t*>(nullptr)), L"");
  // A byte that is not valid UTF-8 becomes U+FFFD instead of failing the call.
  EXPECT_EQ(Common::Format(L"{0}", std::string("bad\x80")), L"bad\uFFFD");
  EXPECT_EQ(Common::Format(L"{0} {1} {2} {3}", -5, 7u, std::uint64_t{18446744073709551615ull}, -1L),
            L"-5 7 18446744073709551615 -1");
  EXPECT_EQ(Common::Format(std::wstring(L"{1}/{0}"), wide, 3u), L"3/w\u00E9");
  // 4294967295 would print as -1 if it went through a signed 32-bit type.
  EXPECT_EQ(Common::Format(std::string("{0} {1} {2} {3}"), wide, wide, true, 4294967295u),
            "w\xC3\xA9 w\xC3\xA9 1 4294967295");
  // The smallest 64-bit value is written as a subtraction because 9223372036854775808 alone does
  // not fit the signed type.
  EXPECT_EQ(Common::Format(std::string("{0}{1}"), false, std::int64_t{-9223372036854775807 - 1}),
            "0-9223372036854775808");
  EXPECT_EQ(Common::Format("{0}+{1}", std::string("a"), std::string("b")), "a+b");
  EXPECT_EQ(Common::Format(std::string("{0} {1} {2}"), std::wstring(L"x"), 42, std::string("y")), "x 42 y");
  EXPECT_EQ(Common::Format(std::string("{0}"), 123456789012ul), "123456789012");
}

TEST(Format, ErrorArgumentGivesTheFullTextOfTheChain) {
  const Common::Error error(COMMON_ERROR_LOCATION, 0x00E60004, L"Broken.");
  const std::string text = Common::Format(std::string("failed: {0}"), error);
  EXPECT_EQ(text, "failed: " + Common::Error::GetFullTextUtf8(error));
  // The comparison above would hold even if both texts lacked the message, so it is looked for
  // separately.
  EXPECT_NE(text.find("Broken."), std::string::npos);
}

TEST(ValueText, NumbersAndBooleans) {
  EXPECT_EQ(Common::BoolToString(true), "1");
  EXPECT_EQ(Common::BoolToString(false), "0");
  EXPECT_EQ(Common::ToString(-42), "-42");
  EXPECT_EQ(Common::ToString(static_cast<unsigned short>(65535)), "65535");
  EXPECT_EQ(Common::ToString(std::uint64_t{18446744073709551615ull}), "18446744073709551615");
  EXPECT_EQ(Common::UInt64ToHexString(0), "0x0");
  // Hex digits are lower case and not padded to a fixed width.
  EXPECT_EQ(Common::UInt64ToHexString(0xABCDEF0123ull), "0xabcdef0123");
  EXPECT_EQ(Common::ToWString(-7), L"-7");
  EXPECT_EQ(Common::ToWString(true), L"1");
  EXPECT_EQ(Common::WStringFromNullable(nullptr), L"");
  EXPECT_EQ(Common::StringFromNullable(nullptr), "");
  EXPECT_EQ(Common::StringFromNullable("x"), "x");
}

}  // namespace
