/*
 * Checks ASCII-only case conversion, comparison and hex digits, for narrow and wide text, with
 * tables of inputs and expected results. The rows sit at the edges of the letter ranges and above
 * 0x7F, where simply flipping a case bit would give wrong answers.
 */
#include "platform/system/ascii_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace {

// "@", "[", "`" and "{" sit next to the letters; UTF-8 bytes and other
// units stay as they are.
TEST(AsciiText, OnlyAsciiLettersChangeCase) {
  struct Case {
    std::string text, lower, upper;
  };
  const std::vector<Case> cases = {
      {"", "", ""},
      {"Set-Cookie: 42", "set-cookie: 42", "SET-COOKIE: 42"},
      {"@AZ[`az{", "@az[`az{", "@AZ[`AZ{"},
      {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\xA9"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(LowerAscii(test.text), test.lower) << test.text;
    EXPECT_EQ(UpperAscii(test.text), test.upper) << test.text;
  }
  EXPECT_EQ(LowerAscii(std::wstring(L"C:\\\u00C9\u0416Zz")), L"c:\\\u00C9\u0416zz");
  EXPECT_EQ(UpperAscii(std::wstring(L"c:\\\u00E9\u0436Zz")), L"C:\\\u00E9\u0436ZZ");
  EXPECT_EQ(UpperAscii(L'q'), L'Q');
  // Where char is signed this value is negative, and it must still come back unchanged.
  EXPECT_EQ(LowerAscii('\xC9'), '\xC9');
}

TEST(AsciiText, ComparesWithoutAsciiCase) {
  struct Case {
    std::string a, b;
    bool equal, less;
  };
  // A text that is a prefix of the other orders first, so "abc" is less than "ABCD" but not the
  // reverse. Bytes must compare as unsigned: as a signed char 0xC3 is -61 and would order before
  // "z".
  const std::vector<Case> cases = {
      {"", "", true, false},
      {"Content-Length", "content-LENGTH", true, false},
      {"abc", "ABCD", false, true},
      {"ABCD", "abc", false, false},
      {"[", "{", false, true},   // 0x5B and 0x7B differ only by the case bit
      {"_", "A", false, true},   // ordered as lower case: "_" before "a"
      {"z", "\xC3\xA9", false, true},  // bytes of 128 and more order last
      {"\xC3\xA9", "\xC3\x89", false, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(EqualAsciiNoCase(test.a, test.b), test.equal) << test.a << " " << test.b;
    EXPECT_EQ(LessAsciiNoCase(test.a, test.b), test.less) << test.a << " " << test.b;
  }
  EXPECT_TRUE(EqualAsciiNoCase(L"Force", L"FORCE"));
  EXPECT_FALSE(EqualAsciiNoCase(L"\u00E9", L"\u00C9"));
  EXPECT_FALSE(EqualAsciiNoCase(L"Forc", L"FORCE"));
}

TEST(AsciiText, HexDigitsAndLetters) {
  struct Case {
    wchar_t c;
    int value;
    bool letter;
  };
  // "g" and "G" are letters just past the hex range. The other signs border the digit and letter
  // ranges, and U+FF10, a full-width zero, is no digit here.
  const std::vector<Case> cases = {
      {L'0', 0, false},   {L'9', 9, false},   {L'a', 10, true},   {L'F', 15, true},   {L'g', -1, true},
      {L'G', -1, true},   {L'/', -1, false},  {L':', -1, false},  {L'@', -1, false},  {L'`', -1, false},
      {L'[', -1, false},  {L'{', -1, false},  {L'\uFF10', -1, false}, {L'\u00C0', -1, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(HexDigitValue(test.c), test.value) << static_cast<int>(test.c);
    EXPECT_EQ(IsAsciiLetter(test.c), test.letter) << static_cast<int>(test.c);
  }
  EXPECT_EQ(HexDigitValue('b'), 11);
  // A byte above 0x7F must give -1 whether char is signed or not.
  EXPECT_EQ(HexDigitValue(static_cast<char>('\xE6')), -1);
}

}  // namespace
