/*
 * Tests version numbers and the fixed-notation number writers. A version keeps the text it was
 * made from beside four parsed numbers; comparison uses the numbers alone. The number writers put
 * their text into a caller's buffer and return a pointer to its end, and a flags argument controls
 * the prefix and the terminator.
 */
#include "core/strings/version.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "core/strings/number_text.h"

namespace {

TEST(Version, ParsesLikeScanf) {
  struct Case {
    std::string text;
    std::uint32_t major, minor, build, revision;
  };
  // Parsing stops at the first mismatch and the remaining numbers stay 0, so "4.2-beta" is
  // 4.2.0.0. Blanks before a number are skipped and a fifth number is ignored.
  const std::vector<Case> cases = {
      {"1.2", 1, 2, 0, 0},
      {"18.1.41198", 18, 1, 41198, 0},
      {"1.2.3.4.5", 1, 2, 3, 4},
      {" 7. 8", 7, 8, 0, 0},
      {"4.2-beta", 4, 2, 0, 0},
      {"x.1", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {"4294967295.0.0.1", 4294967295u, 0, 0, 1},
  };
  for (const auto& c : cases) {
    const auto v = Common::Version::FromString(c.text);
    EXPECT_EQ(v.GetText(), c.text);
    EXPECT_EQ(v.GetMajor(), c.major) << c.text;
    EXPECT_EQ(v.GetMinor(), c.minor) << c.text;
    EXPECT_EQ(v.GetBuild(), c.build) << c.text;
    EXPECT_EQ(v.GetRevision(), c.revision) << c.text;
  }
}

TEST(Version, ComparesNumbersNotTexts) {
  using V = Common::Version;
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Minor 10 beats minor 9, though "1.10" sorts before "1.9" as text. The last case would fail if
  // the numbers were compared as signed, where 4294967295 turns into -1.
  const std::vector<Case> cases = {
      {"1.10.0.0", "1.9.0.0", 1},
      {"1.9", "1.10", -1},
      {"1.2", "1.2.0.0", 0},
      {"01.2", "1.2", 0},
      {"1.2.3.4", "1.2.3.5", -1},
      {"4294967295", "1", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(V::FromString(c.a).Compare(V::FromString(c.b)), c.expected) << c.a << " vs " << c.b;
    // Swapping the operands must give the exact negative, so results are limited to -1, 0 and 1.
    EXPECT_EQ(V::FromString(c.b).Compare(V::FromString(c.a)), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(Version, OtherMakersAndText) {
  const auto fromNumbers = Common::Version::FromNumbers(18, 1, 41198, 0);
  EXPECT_EQ(fromNumbers.GetText(), "18.1.41198.0");
  EXPECT_EQ(fromNumbers.ToWideString(), L"18.1.41198.0");
  const auto fromWide = Common::Version::FromWideString(L"2.5.1");
  EXPECT_EQ(fromWide.GetText(), "2.5.1");
  EXPECT_EQ(fromWide.GetBuild(), 1u);
  const Common::Version empty;
  EXPECT_EQ(empty.GetText(), "");
  EXPECT_EQ(empty.Compare(Common::Version::FromString("0.0.0.0")), 0);
}

TEST(NumberText, FixedNotations) {
  // The longest outputs, "0x" with eight digits and 4294967295, both take ten units plus the
  // terminator.
  wchar_t buffer[11];
  struct Case {
    std::uint32_t value;
    const wchar_t* hex32;
    const wchar_t* decimal;
  };
  const std::vector<Case> cases = {
      {0, L"0x00000000", L"0"},
      {1, L"0x00000001", L"1"},
      {255, L"0x000000FF", L"255"},
      {4294967295u, L"0xFFFFFFFF", L"4294967295"},
      {0xDEADBEEF, L"0xDEADBEEF", L"3735928559"},
  };
  for (const auto& c : cases) {
    wchar_t* end = Common::FormatHex32(buffer, c.value, 0x24);
    EXPECT_EQ(std::wstring(buffer), c.hex32);
    // The returned pointer stands on the terminator, so the difference is the text length.
    EXPECT_EQ(end - buffer, 10);
    end = Common::FormatDecimal(buffer, c.value, 0x04);
    EXPECT_EQ(std::wstring(buffer), c.decimal);
    EXPECT_EQ(static_cast<std::size_t>(end - buffer), std::wcslen(c.decimal));
  }
  Common::FormatHexByte(buffer, 0x0A, 0x04);
  EXPECT_EQ(std::wstring(buffer), L"0A");
  Common::FormatHexByte(buffer, 0xF0, 0x24);
  EXPECT_EQ(std::wstring(buffer), L"0xF0");
  // Without flag 0x04 nothing is written after the digits.
  buffer[2] = L'#';
  Common::FormatHexByte(buffer, 0x12, 0);
  // The explicit length is needed because no terminator follows the digits; the surviving # proves
  // that nothing was written there.
  EXPECT_EQ(std::wstring(buffer, 3), L"12#");
}

}  // namespace
