/*
 * Checks how RTF source turns into a document of paragraphs and runs, with its font and colour
 * tables. Well-formed bodies go through Read, which wraps them in a full header and expects no
 * error; damaged input goes to ReadRtf directly, so that both the reason and the text kept so far
 * can be compared. PlainText flattens a document, with \r for a paragraph end and \v for a line
 * break.
 */
#include "platform/linux/window/controls/rtf_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace Platform::RichText;

// The header the installer's rich-text builder writes.
const std::string kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
    "{\\f1\\fnil\\fcharset204 Calibri;}{\\f2\\fnil\\fcharset238 Calibri;}{\\f3\\fnil\\fcharset129 Malgun Gothic;}"
    "{\\f4\\fnil\\fcharset134 SimSun;}{\\f5\\fnil\\fcharset128 Yu Gothic;}}\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \n";

// Adds the brace that closes the header's group, so a body must balance its own braces. The
// newline before it adds no text, and the limit is far above any body used here.
Document Read(const std::string& body) {
  RtfReadResult result = ReadRtf(kHeader + body + "\n}", 100000);
  EXPECT_EQ(result.error, "") << body;
  return result.document;
}

TEST(RtfReaderTest, ReadsTheTextOfTheBuildersRuns) {
  struct Case {
    const char* body;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"\\f0Plain", L"Plain"},
      {"\\line \\f0\\fs36\\b1Hi \\{x\\}\\par \\b0", L"\vHi {x}\r"},
      {"\\f0caf\\'e9", L"caf\u00e9"},
      {"\\f0\\uc1\\u1046*\\uc1\\u-3*", L"\u0416\ufffd"},
      {"\\f0a\\\\b", L"a\\b"},
      {"\\f0\\uc1\\u-10179*\\uc1\\u-8704*", L"\xd83d\xde00"},  // a surrogate pair
      {"\\f0one\\par two\\par ", L"one\rtwo\r"},
      {"\\f0\\'80\\'9f", L"\u20ac\u0178"},  // code page 1252's own characters
      {"\\f0{\\b bold} plain", L"bold plain"},
      {"\\f0raw\xe9", L"raw\u00e9"},  // unescaped bytes reach the text as themselves
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.body).PlainText(), c.text) << c.body;
}

TEST(RtfReaderTest, KeepsTheTablesAndTheFormats) {
  Document document = Read("\\f1\\fs36\\sa200\\sl276\\slmult1\\qc\\b1\\i1\\ul1\\strike1\\cf1Red\\cf0\\strike0\\ul0\\i0\\b0 black");
  EXPECT_EQ(document.FaceOf(3), L"Malgun Gothic");
  EXPECT_EQ(document.fonts.at(1).charset, 204);
  // The table opens with an empty entry, which becomes the automatic colour at index 0. So \cf1
  // picks red and \cf0 returns to automatic.
  ASSERT_EQ(document.colours.size(), 2u);
  EXPECT_EQ(document.colours[0], kAutomaticColour);
  EXPECT_EQ(document.colours[1], 0xFF0000u);
  ASSERT_EQ(document.paragraphs.size(), 1u);
  const Paragraph& paragraph = document.paragraphs[0];
  EXPECT_EQ(paragraph.format.alignment, Alignment::Centre);
  EXPECT_EQ(paragraph.format.spaceAfterTwips, 200);
  EXPECT_EQ(paragraph.format.lineSpacing, 276);
  EXPECT_TRUE(paragraph.format.lineMultiple);
  ASSERT_EQ(paragraph.runs.size(), 2u);
  const CharFormat& red = paragraph.runs[0].format;
  EXPECT_EQ(paragraph.runs[0].text, L"Red");
  EXPECT_TRUE(red.bold && red.italic && red.underline && red.strike);
  EXPECT_EQ(red.colour, 1);
  EXPECT_EQ(red.font, 1);
  EXPECT_EQ(red.halfPoints, 36);
  const CharFormat& black = paragraph.runs[1].format;
  EXPECT_FALSE(black.bold || black.italic || black.underline || black.strike);
  EXPECT_EQ(black.colour, 0);
}

TEST(RtfReaderTest, PardEndsTheParagraphFormatAndGroupsRestoreTheCharacterFormat) {
  Document document = Read("\\qc\\f0 centred\\par\\pard left {\\b in}out");
  ASSERT_EQ(document.paragraphs.size(), 2u);
  EXPECT_EQ(document.paragraphs[0].format.alignment, Alignment::Centre);
  EXPECT_EQ(document.paragraphs[1].format.alignment, Alignment::Left);
  // The runs are "left ", "in" and "out": the group makes a run of its own, and its end brings
  // back the format from before it.
  ASSERT_EQ(document.paragraphs[1].runs.size(), 3u);
  EXPECT_TRUE(document.paragraphs[1].runs[1].format.bold);
  EXPECT_FALSE(document.paragraphs[1].runs[2].format.bold);
}

TEST(RtfReaderTest, HostileTextStopsWithAReasonAndKeepsWhatWasRead) {
  struct Case {
    std::string rtf;
    const char* error;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"plain text", "the text is not RTF", L""},
      {"", "the text is not RTF", L""},
      {"{\\rtf1 ab" + std::string(200, '{') + "cd", "the groups are nested too deeply", L"ab"},
      {"{\\rtf1 ab\\fs99999999999 cd}", "a number is too long", L"ab"},
      {"{\\rtf1 ab\\" + std::string(40, 'x') + " cd}", "a control word is too long", L"ab"},
      {"{\\rtf1 abc", "the text ends inside a group", L"abc"},
      {"{\\rtf1 a}}}}", "", L"a"},
      {"{\\rtf1 a\\'zz\\'4", "the text ends inside a group", L"azz4"},
      {"{\\rtf1 a\\u-99999999 bc}", "", L"a\u1f01c"},
      {"{\\rtf1 {\\*\\unknown {nested} text}shown}", "", L"shown"},
  };
  for (const Case& c : cases) {
    RtfReadResult result = ReadRtf(c.rtf, 1000);
    // Cut to 40 characters because some inputs carry long padding.
    EXPECT_EQ(result.error, c.error) << c.rtf.substr(0, 40);
    EXPECT_EQ(result.document.PlainText(), c.text) << c.rtf.substr(0, 40);
  }
}

TEST(RtfReaderTest, KeepsNoMoreCharactersThanTheLimit) {
  RtfReadResult result = ReadRtf("{\\rtf1 abc\\par def}", 5);
  EXPECT_EQ(result.error, "");
  // The paragraph end counts towards the limit: three letters, \r and d make 5. Reaching it is not
  // an error.
  EXPECT_EQ(result.document.PlainText(), L"abc\rd");
}

}  // namespace
