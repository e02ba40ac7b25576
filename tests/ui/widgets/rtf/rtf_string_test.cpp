/*
 * Compares the RTF that RtfString produces with exact expected text, from single escaped
 * characters up to a whole document. Text is escaped, wrapped in control words for font, size,
 * colour and decoration, and placed between a fixed header and a closing footer. The UI language
 * code given to the constructor picks the default font of the runs. Expected strings are literal,
 * so a change in the order or spacing of control words fails here.
 */
#include "ui/widgets/rtf/rtf_string.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/error/assertion_config.h"

namespace {

using OrvaInstaller::RtfString;
using Style = RtfString::RunStyle;

TEST(RtfStringTest, EscapesBracesBackslashesAndNonAscii) {
  struct Case {
    std::wstring text;
    const char* escaped;
  };
  const Case cases[] = {
      {L"plain", "plain"},
      {L"a\\b{c}", "a\\\\b\\{c\\}"},
      {L"\u00E9", "\\'e9"},
      {L"\u0080", "\\'80"},
      {L"\u0416", "\\uc1\\u1046*"},
      {L"\uFFFD", "\\uc1\\u-3*"},
      {L"\u8000", "\\uc1\\u-32768*"},
      {std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\\uc1\\u-10179*\\uc1\\u-8704*"},
      {L"line\nnext", "line\nnext"},
  };
  for (const Case& c : cases) EXPECT_EQ(RtfString::Escape(c.text), c.escaped);
}

TEST(RtfStringTest, RunsGiveTheirExactBytes) {
  struct Case {
    const char* name;
    std::wstring text;
    Style style;
    const char* run;
  };
  // Decoration is matched by value, not bit by bit: 3 is bold italic, yet 5 gives nothing although
  // it is 1 + 4. Attributes close in reverse order, a size of 0 writes no \fs, and a trailing
  // newline becomes \par before the bold is closed.
  const Case cases[] = {
      {"a bold line with braces", L"Hi {x}\n", {36, 0, 1, 0, 1}, "\\line \\f0\\fs36\\b1Hi \\{x\\}\\par \\b0"},
      {"plain", L"text", {}, "\\f0text"},
      {"centred", L"t", {0, 1, 0, 0, 0}, "\\f0\\sa200\\sl276\\slmult1\\qct"},
      {"italic", L"t", {0, 0, 0, 0, 2}, "\\f0\\i1t\\i0"},
      {"bold italic", L"t", {0, 0, 0, 0, 3}, "\\f0\\b1\\i1t\\i0\\b0"},
      {"underline", L"t", {0, 0, 0, 0, 4}, "\\f0\\ul1t\\ul0"},
      {"strike", L"t", {0, 0, 0, 0, 8}, "\\f0\\strike1t\\strike0"},
      {"decoration 5 is none", L"t", {0, 0, 0, 0, 5}, "\\f0t"},
      {"opaque red", L"t", {0, 0, 0, 0xFFFF0000, 1}, "\\f0\\b1\\cf1t\\cf0\\b0"},
      {"opaque black", L"t", {0, 0, 0, 0xFF000000, 0}, "\\f0t"},
  };
  RtfString rtf("en");
  for (const Case& c : cases) EXPECT_EQ(rtf.FormatRun(c.text, c.style), c.run) << c.name;
}

TEST(RtfStringTest, TheUiLanguageChoosesTheFont) {
  struct Case {
    const char* code;
    int font;
  };
  // Unrecognised codes, such as upper-case "PT" and the empty string, fall back to font 0.
  const Case cases[] = {{"en", 0}, {"ru", 1},   {"bg", 1}, {"pt_BR", 2}, {"de", 2}, {"ko", 3},
                        {"zh", 4}, {"zh_TW", 4}, {"ja", 5}, {"PT", 0},   {"en_US", 0}, {"", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RtfString::GetFontIndex(c.code), c.font) << c.code;
    EXPECT_EQ(RtfString(c.code).FormatRun(L"x", {}), "\\f" + std::to_string(c.font) + "x") << c.code;
  }
}

TEST(RtfStringTest, AFreshDocumentIsHeaderAndFooter) {
  std::string header = RtfString::GetHeader();
  EXPECT_EQ(header.size(), 339u);
  EXPECT_EQ(header.substr(header.size() - 2), " \n");
  RtfString rtf("en");
  std::wstring expected(header.begin(), header.end());
  // The footer is added by ToWString and not stored, so text appended after this call still lands
  // before the closing brace.
  expected += L"\n}";
  EXPECT_EQ(rtf.ToWString(), expected);
  rtf.Append(L"a", {});
  rtf.EndParagraph();
  rtf.ResetParagraph();
  EXPECT_EQ(rtf.ToWString(), expected.substr(0, header.size()) + L"\\f0a\\par \\pard\n}");
}

TEST(RtfStringTest, LanguageListsGiveEachNameTheFontOfItsLanguage) {
  struct Case {
    std::wstring text;
    const char* body;
  };
  // The list is split at line feeds and dashes. In "de - Deutsch - extra" the third part is
  // dropped, and "nodash" is left out altogether. Codes are written in font 0 and names in their
  // language's font; the final \f1 returns to the font of "ru", even for empty text. U+D55C gives
  // 54620 - 65536 = -10916.
  const Case cases[] = {
      {L"", "\\f1"},
      {L"Languages:\n ru - \u0420\u0443\u0441\n de - Deutsch - extra\nnodash\nko-\ud55c",
       "\\line \\f1Languages:\\par "
       "\\line \\f0 ru  - \\f1 \\uc1\\u1056*\\uc1\\u1091*\\uc1\\u1089*"
       "\\line \\f0 de  - \\f2 Deutsch "
       "\\line \\f0ko - \\f3\\uc1\\u-10916*"
       "\\f1"},
  };
  for (const Case& c : cases) {
    RtfString rtf("ru");
    rtf.AppendLanguageList(c.text);
    std::wstring whole = rtf.ToWString();
    std::string header = RtfString::GetHeader();
    // Cuts off the header and the two footer characters, a line feed and a brace.
    std::wstring body = whole.substr(header.size(), whole.size() - header.size() - 2);
    EXPECT_EQ(body, std::wstring(c.body, c.body + std::char_traits<char>::length(c.body)));
  }
}

TEST(RtfStringTest, ColoursOtherThanBlackAndRedAreReportedAndRedByteStillCounts) {
  const Common::SafeAssertConfig saved = Common::ReadSafeAssertConfig();
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  Common::SetSafeAssertConfigForTesting({Common::SAFE_ASSERT_LOG, log});
  RtfString rtf("en");
  // Yellow has a full red byte, so it is reported but still written as \cf1.
  std::string yellow = rtf.FormatRun(L"t", {0, 0, 0, 0xFFFFFF00, 0});
  std::string black = rtf.FormatRun(L"t", {0, 0, 0, 0xFF000000, 0});
  // Restored before the log is closed, so the assertion settings never point at a closed file.
  Common::SetSafeAssertConfigForTesting(saved);
  std::rewind(log);
  std::string logged(4096, '\0');
  logged.resize(std::fread(logged.data(), 1, logged.size(), log));
  std::fclose(log);
  EXPECT_EQ(yellow, "\\f0\\cf1t\\cf0");
  EXPECT_EQ(black, "\\f0t");
  EXPECT_NE(logged.find("Only black or pure red color are supported!"), std::string::npos) << logged;
  // Equal first and last positions mean there is no second report, so black added none.
  EXPECT_EQ(logged.find("Assertion failed"), logged.rfind("Assertion failed")) << "reported once";
}

}  // namespace
