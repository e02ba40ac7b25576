/*
 * Checks how link markup becomes placed words. ParseLinkMarkup cuts a string into segments with
 * their text, link target and flags; LayOutLinkSegments then writes rectangles into those same
 * segments, splits a word that is too wide, and returns the height and the plain text.
 * SelectSegmentFonts gives one font per segment, so after a layout it also covers the cut pieces.
 * The expected numbers follow a grid of 8 by 10 per character: "abc " is 32 wide and two lines are
 * 20 high.
 */
#include "ui/widgets/text/link_layout.h"

#include <gtest/gtest.h>

#include "../grid_metrics_fixture.h"

namespace {

using namespace WTLWidgets;

// Keeps only the words, so a whole parse can be compared with a list in one check.
std::vector<std::wstring> Texts(const std::vector<LinkSegment>& segments) {
  std::vector<std::wstring> texts;
  for (const LinkSegment& s : segments) texts.push_back(s.text);
  return texts;
}

TEST(LinkMarkupTest, WordsEndAfterEveryBreakCharacter) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> words;
  };
  // A blank, U+200B, U+3001, U+303F and NUL stay at the end of the word they close, while a
  // newline is dropped and two in a row leave an empty word. U+3040 lies just past the breaking
  // range and splits nothing. The NUL row gives its lengths, since a plain literal would stop at
  // the NUL. A malformed tag remains as text, and the blank after a closing tag joins the word
  // before it.
  const Case cases[] = {
      {L"a b", {L"a ", L"b"}},
      {L"a\u200Bb", {L"a\u200B", L"b"}},
      {L"a\u3001b\u303Fc\u3040d", {L"a\u3001", L"b\u303F", L"c\u3040d"}},
      {std::wstring(L"a\0b", 3), {std::wstring(L"a\0", 2), L"b"}},
      {L"a\n\nb", {L"a", L"", L"b"}},
      {L"<url x'>y", {L"<url x'>y"}},
      {L"<b>Note:</b> text", {L"Note: ", L"text"}},
      {L"first <br/> second", {L"first ", L" ", L"second"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Texts(ParseLinkMarkup(c.text)), c.words);
}

TEST(LinkMarkupTest, LinkWordsShareTheirTarget) {
  std::vector<LinkSegment> s = ParseLinkMarkup(L"Open the <url='folder'>log folder</url> now");
  ASSERT_EQ(Texts(s), (std::vector<std::wstring>{L"Open ", L"the ", L"log ", L"folder ", L"now"}));
  EXPECT_EQ(s[1].target, nullptr);
  ASSERT_NE(s[2].target, nullptr);
  EXPECT_EQ(*s[2].target, L"folder");
  // Compares the pointers, not the strings: both words must refer to one target object.
  EXPECT_EQ(s[3].target, s[2].target);
  // The link has two words, so its last one carries the end flag alone; the start flag belongs to
  // "log ".
  EXPECT_EQ(s[3].flags, kLinkEnds);
  EXPECT_EQ(s[4].target, nullptr);
  std::vector<LinkSegment> quoted = ParseLinkMarkup(L"<url=\"https://x\">go</url>");
  ASSERT_NE(quoted[0].target, nullptr);
  EXPECT_EQ(*quoted[0].target, L"https://x");
}

// Text from outside goes through EscapeLinkMarkup before the parser. Its "<" turns into the
// look-alike U+2039, so the parser finds no tag, and the reader still sees where one stood.
TEST(LinkMarkupTest, EscapedOutsideTextCannotPlantALinkOrATag) {
  std::wstring outside = L"<url='file:///etc'>click</url> <b>x</b>";
  std::vector<LinkSegment> s = ParseLinkMarkup(EscapeLinkMarkup(outside));
  for (const LinkSegment& segment : s) {
    EXPECT_EQ(segment.target, nullptr);
    EXPECT_EQ(segment.flags, 0u);
  }
  EXPECT_EQ(s[0].text.front(), L'\u2039');
}

// The fixture is built anew for each test, so a style set on one of these fonts does not carry
// over to the next.
class LinkLayoutTest : public GridMetricsTest {
 protected:
  LinkFonts fonts_;
};

TEST_F(LinkLayoutTest, WordsTakeTheirPlacesLineByLine) {
  struct Place {
    std::int32_t x, y, width;
  };
  struct Case {
    const char* name;
    std::wstring text;
    std::int32_t width;
    bool centred;
    std::vector<Place> places;
    std::int32_t height;
  };
  // A word is measured with its blank: at width 40 "ab " ends at 24 and "cd " would end at 48, so
  // it wraps although "cd" alone ends at 40. Only a line's sole word may let its blank hang over.
  // A word wider than the line starts a new line and is cut to what fits, at least one character:
  // "abcdef" at 20 gives three pieces of 16. Centring is done per line: (100 - 40) / 2 = 30, then
  // (100 - 48) / 2 = 26.
  const Case cases[] = {
      {"one line", L"Open the <url='f'>log folder</url>", 200, false,
       {{0, 0, 40}, {40, 0, 32}, {72, 0, 32}, {104, 0, 48}}, 10},
      {"wrapped", L"aaa bbb ccc", 70, false, {{0, 0, 32}, {32, 0, 32}, {0, 10, 24}}, 20},
      {"an empty line", L"a\n\nb", 200, false, {{0, 0, 8}, {0, 20, 0}, {0, 20, 8}}, 30},
      {"a break tag as a word", L"first <br/> second", 200, false, {{0, 0, 48}, {0, 10, 8}, {0, 10, 48}}, 20},
      {"a break tag in a word", L"line<br/> next", 200, false, {{0, 10, 40}, {0, 10, 32}}, 20},
      {"a word wider than the line is cut where the line ends", L"abcdef", 20, false,
       {{0, 0, 16}, {0, 10, 16}, {0, 20, 16}}, 30},
      {"a word wider than the line starts a line of its own", L"ab cdefgh", 40, false,
       {{0, 0, 24}, {0, 10, 40}, {0, 20, 8}}, 30},
      {"a word's blank tips it onto the next line", L"ab cd ef", 40, false, {{0, 0, 24}, {0, 10, 24}, {24, 10, 16}},
       20},
      {"a word and its blank that end at the edge stay", L"ab cd ef", 48, false,
       {{0, 0, 24}, {24, 0, 24}, {0, 10, 16}}, 20},
      {"a link's undrawn blank counts too", L"ab <url='t'>cd</url> ef", 40, false,
       {{0, 0, 24}, {0, 10, 24}, {24, 10, 16}}, 20},
      {"the blank of a line's only word hangs past the edge", L"abcd efgh", 32, false, {{0, 0, 40}, {0, 10, 32}},
       20},
      {"a text that fits exactly", L"abc def", 56, false, {{0, 0, 32}, {32, 0, 24}}, 10},
      {"a character wider than the line runs past it", L"a", 4, false, {{0, 0, 8}}, 10},
      {"a surrogate pair stays whole", L"a\xD83D\xDE00\xD83D\xDE00", 16, false, {{0, 0, 8}, {0, 10, 16}, {0, 20, 16}},
       30},
      {"a cut word keeps its break after", L"abcdef\nx", 40, false, {{0, 0, 40}, {0, 10, 8}, {0, 20, 8}}, 30},
      {"centred by each line", L"ab cd\nabcdef", 100, true, {{30, 0, 24}, {54, 0, 16}, {26, 10, 48}}, 20},
  };
  for (const Case& c : cases) {
    std::vector<LinkSegment> segments = ParseLinkMarkup(c.text);
    LinkLayoutResult result = LayOutLinkSegments(segments, fonts_, c.width, c.centred);
    // The layout may have added segments, so the count is compared only now. It must be an ASSERT,
    // because the loop below indexes places by segment.
    ASSERT_EQ(segments.size(), c.places.size()) << c.name;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      EXPECT_EQ(segments[i].rect.x, c.places[i].x) << c.name << " word " << i;
      EXPECT_EQ(segments[i].rect.y, c.places[i].y) << c.name << " word " << i;
      EXPECT_EQ(segments[i].rect.width, c.places[i].width) << c.name << " word " << i;
    }
    EXPECT_EQ(result.height, c.height) << c.name;
  }
}

TEST_F(LinkLayoutTest, LinkWordsUseTheLinkFontAndBoldWordsTheBoldFont) {
  fonts_.link.style = Platform::FontStyleUnderline;
  fonts_.bold.style = Platform::FontStyleBold;
  std::vector<LinkSegment> s = ParseLinkMarkup(L"<b>Note:</b> see <url='t'>the log</url> here");
  std::vector<const Platform::FontSpec*> chosen = SelectSegmentFonts(s, fonts_);
  // The result holds pointers into fonts_, so this compares which member was chosen, not what the
  // font looks like. The closing tags must end their fonts: "see " and "here" are back to normal.
  std::vector<const Platform::FontSpec*> expected = {&fonts_.bold, &fonts_.normal, &fonts_.link, &fonts_.link,
                                                      &fonts_.normal};
  EXPECT_EQ(chosen, expected);
}

TEST_F(LinkLayoutTest, ThePiecesOfACutLinkWordKeepItsLinkAndItsFont) {
  fonts_.link.style = Platform::FontStyleUnderline;
  std::vector<LinkSegment> s = ParseLinkMarkup(L"<url='t'>abcdef</url> x");
  const LinkLayoutResult result = LayOutLinkSegments(s, fonts_, 20, false);
  ASSERT_EQ(Texts(s), (std::vector<std::wstring>{L"ab", L"cd", L"ef ", L"x"}));
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_NE(s[i].target, nullptr) << i;
    EXPECT_EQ(*s[i].target, L"t") << i;
  }
  EXPECT_EQ(s[3].target, nullptr);
  // Cutting must not repeat the flags: the start stays with the first piece, the end moves to the
  // last, and the middle has neither.
  EXPECT_EQ(s[0].flags, kLinkStarts);
  EXPECT_EQ(s[1].flags, 0u);
  EXPECT_EQ(s[2].flags, kLinkEnds);
  const std::vector<const Platform::FontSpec*> expected = {&fonts_.link, &fonts_.link, &fonts_.link, &fonts_.normal};
  EXPECT_EQ(SelectSegmentFonts(s, fonts_), expected);
  // Neither the cuts nor the wrapped lines leave a mark in the plain text.
  EXPECT_EQ(result.plainText, L"abcdef x");
  // Four lines of 10: "ef " is 24 wide and hangs past 20 as the only word of its line, which sends
  // "x" to the next.
  EXPECT_EQ(result.height, 40);
}

// The parser takes the newline out of the words, so the layout has to put it back into the plain
// text; the bold tags do not return.
TEST_F(LinkLayoutTest, ThePlainTextHasTheWordsAndTheBreaks) {
  std::vector<LinkSegment> s = ParseLinkMarkup(L"a <b>b</b>\nc");
  EXPECT_EQ(LayOutLinkSegments(s, fonts_, 100, false).plainText, L"a b\nc");
}

}  // namespace
