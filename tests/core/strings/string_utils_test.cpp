/*
 * Exercises the small text helpers for splitting, replacing, bounded formatting, trimming and case
 * mapping with literal inputs. The split and replace tests run through tables, the others call the
 * helper directly. No state passes between tests, but the formatting and case tests reuse one
 * buffer or string, so their calls build on each other.
 */
#include "core/strings/string_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(Split, KeepsEmptyParts) {
  struct Case {
    std::string text;
    std::vector<std::string> parts;
  };
  // A text with n separators gives n + 1 parts, so the empty text still gives one empty part.
  const std::vector<Case> cases = {
      {"a,,b", {"a", "", "b"}},
      {"", {""}},
      {",", {"", ""}},
      {"a,", {"a", ""}},
      {"abc", {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Common::Split(c.text, ','), c.parts) << c.text;
  EXPECT_EQ(Common::SplitString(L"x;;\u00E9", L';'), (std::vector<std::wstring>{L"x", L"", L"\u00E9"}));
  EXPECT_EQ(Common::SplitString(L"", L';'), std::vector<std::wstring>{L""});
}

TEST(ReplaceAll, NeverSearchesInsertedText) {
  struct Case {
    std::string subject, search, replacement, expected;
  };
  // The search resumes behind the inserted text: "aaa" with a -> aa ends at six letters and does
  // not grow forever. An empty search text leaves the subject unchanged.
  const std::vector<Case> cases = {
      {"a.b.c", ".", "::", "a::b::c"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"aaaa", "aa", "a", "aa"},
      {"abc", "", "x", "abc"},
      {"abc", "abc", "", ""},
      {"xyz", "q", "r", "xyz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Common::ReplaceAll(c.subject, c.search, c.replacement), c.expected) << c.subject << "/" << c.search;
  }
}

TEST(SafeSnprintf, AlwaysTerminatesAndReturnsTheFullLength) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  // Capacity 4 holds three characters and the terminator, yet the result is 10, the length before
  // cutting.
  EXPECT_EQ(Common::SafeSnprintf(buffer, sizeof buffer, "%s", "0123456789"), 10);
  EXPECT_STREQ(buffer, "012");
  // A text of exactly the capacity loses its last character.
  EXPECT_EQ(Common::SafeSnprintf(buffer, sizeof buffer, "%d", 1234), 4);
  EXPECT_STREQ(buffer, "123");
  EXPECT_EQ(Common::SafeSnprintf(buffer, sizeof buffer, "%c", 'z'), 1);
  EXPECT_STREQ(buffer, "z");
  // A null buffer with capacity 0 only measures: "ab-5" has 4 characters.
  EXPECT_EQ(Common::SafeSnprintf(nullptr, 0, "%s-%d", "ab", 5), 4);
}

TEST(Trim, StripsAsciiWhiteSpaceOnly) {
  EXPECT_EQ(Common::Trim(L"\t a b \r\n"), L"a b");
  EXPECT_EQ(Common::Trim(L"\u00A0 x "), L"\u00A0 x");
  EXPECT_EQ(Common::Trim(L" \v\f "), L"");
  EXPECT_EQ(Common::Trim(L""), L"");
  EXPECT_EQ(Common::TrimA("\t a b \r\n"), "a b");
  // C2 A0 is the no-break space in UTF-8, which is not ASCII and so stays.
  EXPECT_EQ(Common::TrimA(" \xC2\xA0 "), "\xC2\xA0");
}

TEST(CaseMapping, MapsInPlace) {
  std::wstring text = L"Ab\u00C9\u0416z1";
  EXPECT_TRUE(Common::ToLower(text));
  EXPECT_EQ(text, L"ab\u00E9\u0436z1");
  EXPECT_TRUE(Common::ToUpper(text));
  EXPECT_EQ(text, L"AB\u00C9\u0416Z1");
  std::wstring empty;
  EXPECT_TRUE(Common::ToLower(empty));
  EXPECT_EQ(empty, L"");
  const std::wstring pair{wchar_t(0xD83D), wchar_t(0xDE00)};
  std::wstring surrogates = pair;
  EXPECT_TRUE(Common::ToUpper(surrogates));
  EXPECT_EQ(surrogates, pair);
}

TEST(CharToWString, DecodesOneCharacter) {
  EXPECT_EQ(Common::CharToWString(','), L",");
  // E9 on its own is an unfinished UTF-8 sequence, so it becomes the replacement character and not
  // U+00E9.
  EXPECT_EQ(Common::CharToWString('\xE9'), L"\uFFFD");
}

}  // namespace
