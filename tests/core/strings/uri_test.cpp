/*
 * Checks percent-decoding of wide text, first the accepted inputs and then the ones that throw.
 * Escapes become bytes and adjacent ones are decoded together as UTF-8, with the replacement
 * character for bad sequences. Only a wrong digit is an error; a sign with too few characters
 * after it is kept as text.
 */
#include "core/strings/uri.h"

#include <gtest/gtest.h>

#include "core/error/error.h"

namespace {

TEST(UriDecode, DecodesEscapes) {
  struct Case {
    std::wstring text, expected;
  };
  const std::vector<Case> cases = {
      {L"a%20b", L"a b"},
      {L"%41", L"A"},
      {L"%c3%A9", L"\u00E9"},
      {L"%E2%82%AC", L"\u20AC"},
      {L"%F0%9F%98%80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
      {L"ends%", L"ends%"},
      {L"ends%4", L"ends%4"},
      {L"%", L"%"},
      {L"%FF", L"\uFFFD"},
      {L"%C3x%A9", L"\uFFFDx\uFFFD"},
      {L"%C3%41", L"\uFFFDA"},
      {L"plain", L"plain"},
      {L"", L""},
      {std::wstring(L"a\0%41", 5), std::wstring(L"a\0A", 3)},
      {L"%00", std::wstring(1, L'\0')},
  };
  for (const auto& c : cases) EXPECT_EQ(Common::UriDecode(c.text), c.expected);
}

TEST(UriDecode, RejectsNonHexDigits) {
  struct Case {
    std::wstring text;
    std::wstring symbol;
  };
  // The reported symbol is the first character that is not a digit: "%4z" passes 4 and stops at z.
  const std::vector<Case> cases = {
      {L"%zz", L"z"},
      {L"%4z", L"z"},
      {L"ok%g1", L"g"},
      {L"%C3%\u00E9\u00E9", L"\u00E9"},
  };
  for (const auto& c : cases) {
    try {
      Common::UriDecode(c.text);
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), 0x00260005u);
      EXPECT_EQ(error.GetText(), L"Incorrect symbol after the percent sign (%) in URI.");
      const wchar_t* symbol = error.GetNode()->type->GetTextParamW(error.GetNode(), "symbol");
      // Building a string from a null pointer is undefined, so the test must stop here if the
      // parameter is absent.
      ASSERT_NE(symbol, nullptr);
      EXPECT_EQ(std::wstring(symbol), c.symbol);
      EXPECT_STREQ(error.GetLocation().function, "`anonymous-namespace'::CharToHexDigit");
    }
  }
}

}  // namespace
