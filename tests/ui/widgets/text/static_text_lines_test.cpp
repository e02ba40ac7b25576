// A static text as the pages show it (the factory's font, pango at 96 DPI):
// the height it reserves holds exactly the lines it draws, and every word is
// drawn inside its width with its blanks (only a line's first word lets them
// hang past), a word wider than the line cut where it ends.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../command_root.h"
#include "platform/window/headless.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/text_measure.h"

namespace {

using namespace WTLWidgets;
using WidgetsTest::Pump;

constexpr std::int32_t kTop = 20;
constexpr std::int32_t kPageTextWidth = 480;  // the error page's

// How much dark ink the rows hold between the columns: text, not the
// light edges of the neighbouring lines' letters.
std::int32_t DarkPixels(const Platform::Image& image, std::int32_t left, std::int32_t right, std::int32_t top,
                        std::int32_t bottom) {
  std::int32_t dark = 0;
  for (std::int32_t y = top; y < bottom; ++y) {
    for (std::int32_t x = left; x < right; ++x) dark += (image.Pixel(x, y) >> 8 & 0xFF) < 0x80;
  }
  return dark;
}

std::int32_t TextWidth(const Platform::FontSpec& font, std::wstring_view text) {
  return static_cast<std::int32_t>(std::ceil(GetTextMetrics().Measure(font, text, 0).width));
}

class StaticTextLinesTest : public ::testing::Test {
 protected:
  StaticTextLinesTest() {
    root_.Place(0, 0, 640, 400);
    root_.AddSpacer(0, kTop, 0);
    text_ = OrvaInstaller::WidgetFactory::CreateStaticText(&root_, kPageTextWidth, 0);
  }

  // The text shown at the width, as the error page shows its text.
  void ShowAt(const std::wstring& text, std::int32_t width) {
    text_->Hide();
    text_->SetWidth(width);
    text_->SetFixedWidth(width);
    text_->SetText(text);
    text_->Show();
    root_.Relayout();
    Pump();
  }
  // Where the segment ends; for a line's first word without its blanks,
  // which may hang past the edge, drawing nothing.
  std::int32_t RightEdge(const LinkSegment& segment, const Platform::FontSpec& font) {
    if (segment.rect.x > 0) return segment.rect.x + segment.rect.width;
    std::wstring_view shown = segment.text;
    while (!shown.empty() && shown.back() == L' ') shown.remove_suffix(1);
    return TextWidth(font, shown);
  }

  WidgetsTest::CommandRoot root_;
  ObjectCStaticEx* text_ = nullptr;
};

TEST_F(StaticTextLinesTest, ReservesTheLinesItDrawsWithEveryWordInsideItsWidth) {
  const Platform::FontSpec font{text_->GetFont().family, text_->GetFont().sizePoints, Platform::FontStyleRegular};
  const std::wstring exact = L"Failed to open file 'AgentForWindows.cab'.";
  // The width a text takes on one line: its words side by side.
  const auto oneLineWidth = [&](const std::wstring& text) {
    std::int32_t width = 0;
    for (const LinkSegment& word : ParseLinkMarkup(text)) width += TextWidth(font, word.text);
    return width;
  };
  const std::int32_t exactWidth = oneLineWidth(exact);
  // A pixel too narrow for the words before "now." with the blank that ends
  // them: that blank takes the last of them to the second line.
  const std::wstring tipped = L"Failed to open file 'AgentForWindows.cab' now.";
  const std::int32_t tippedWidth = oneLineWidth(L"Failed to open file 'AgentForWindows.cab' ") - 1;
  struct Case {
    const char* name;
    std::wstring text;
    std::int32_t width;
    std::int32_t lines;  // 0: whatever the font gives
  };
  const Case cases[] = {
      {"a long path",
       L"Failed to open file 'AgentForWindows.cab' in folder '/tmp/installation-files-of-the-agent-for-windows-"
       L"with-a-long-name/and-a-second-folder-with-a-name-as-long'.",
       kPageTextWidth, 0},
      {"one long word", std::wstring(120, L'W'), kPageTextWidth, 0},
      {"a long name that leaves a short piece for the last line",
       L"Failed to open file 'AgentForWindows.cab' in folder '" + std::wstring(80, L'x') + L"/ab'.", kPageTextWidth,
       0},
      {"Russian",
       L"Не удалось открыть файл 'AgentForWindows.cab' в папке "
       L"'/tmp/установочные_файлы_агента_для_серверов_и_рабочих_станций_с_очень_длинным_именем_папки'.",
       kPageTextWidth, 0},
      {"a text that fits exactly", exact, exactWidth, 1},
      {"the same text a pixel narrower", exact, exactWidth - 1, 2},
      {"a blank that tips a word onto the next line", tipped, tippedWidth, 2},
  };
  const std::int32_t lineHeight = static_cast<std::int32_t>(std::ceil(GetTextMetrics().Measure(font, L"x", 0).height));
  // Shown, the text reserves its lines and the room below the last one
  // (less than a line); its column then gives it its lines.
  const auto lines = [&](std::int32_t height) { return height / lineHeight; };
  ASSERT_LT(TextBoxHeight(text_->GetFont(), 0), lineHeight);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowAt(c.text, c.width);
    const std::int32_t reserved = text_->GetFixedHeight();
    const std::int32_t given = text_->GetContentHeight();
    if (c.lines) {
      EXPECT_EQ(lines(reserved), c.lines);
    }
    EXPECT_EQ(lines(given), lines(reserved));

    // Drawn: ink in the middle of every reserved line, the last one too.
    const Platform::Image shot = Platform::CaptureWindow(root_.GetHostWindow());
    for (std::int32_t line = 0; line < lines(reserved); ++line) {
      const std::int32_t top = kTop + line * lineHeight;
      EXPECT_GT(DarkPixels(shot, 0, c.width, top + lineHeight / 4, top + lineHeight * 3 / 4), 20)
          << "reserved line " << line + 1 << " of " << lines(reserved) << " is empty";
    }

    // Every word drawn, all of it inside the width.
    std::wstring words;
    const std::vector<LinkSegment>& segments = text_->GetControl()->GetSegments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
      words += segments[i].text;
      EXPECT_LE(segments[i].rect.y + segments[i].rect.height, given) << "segment " << i << " is below the height";
      EXPECT_LE(RightEdge(segments[i], font), c.width) << "segment " << i << " runs past the edge";
    }
    EXPECT_TRUE(words == c.text) << "words are missing";
  }
}

}  // namespace
