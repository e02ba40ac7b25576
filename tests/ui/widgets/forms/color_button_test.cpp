/*
 * Checks the width, colours and hover of a ColorButton, a button put together from border,
 * interior and text parts. The buttons sit in a root window that records commands, and colours are
 * read from captured pictures of that window after a redraw and a Pump. The expected widths depend
 * on the fixed character cells of the GridMetricsTest fixture.
 */
#include "ui/widgets/forms/color_button.h"

#include <gtest/gtest.h>

#include "../command_root.h"
#include "../grid_metrics_fixture.h"
#include "platform/window/headless.h"
#include "ui/widgets/design/palette.h"

namespace {

using namespace WTLWidgets;
using WidgetsTest::Pump;

// Text padding 8, border 2: the width is 8-pixel cells + 1 + 2 * (8 + 2).
ColorButton* MakeButton(Object* parent, const std::wstring& text, std::int32_t min, std::int32_t max) {
  const OrvaInstaller::ButtonStyle& style = OrvaInstaller::DefaultButtonStyle;
  return new ColorButton(parent, text, 5, min, max, 30, 8, 10, L"Segoe UI", style.background, style.border,
                         style.caption, 2);
}

class ColorButtonTest : public GridMetricsTest {};

TEST_F(ColorButtonTest, TheWidthIsTheTextWidthPlusPaddingAndBorderClampedWithTheMaximumWinning) {
  struct Case {
    const wchar_t* text;
    std::int32_t min, max, width;
  };
  // "Next" needs 4 * 8 + 1 + 20 = 53 pixels. A minimum of 100 raises that to 100, while a minimum
  // of 200 with a maximum of 80 gives 80, since the maximum is applied last.
  const Case cases[] = {
      {L"Next", 0, 500, 4 * 8 + 1 + 20},
      {L"Next", 100, 500, 100},
      {L"A much longer caption", 0, 80, 80},
      {L"Next", 200, 80, 80},
  };
  for (const Case& c : cases) {
    WidgetsTest::CommandRoot root;
    ColorButton* button = MakeButton(&root, c.text, c.min, c.max);
    EXPECT_EQ(button->GetCurrentWidth(), c.width) << c.text;
    EXPECT_EQ(button->GetFixedWidth(), c.width) << c.text;
    EXPECT_EQ(button->GetText(), c.text);
    // A hidden button takes no room in a layout, and showing it must bring back the same width.
    button->Hide();
    EXPECT_EQ(button->GetFixedWidth(), 0) << c.text;
    button->Show();
    EXPECT_EQ(button->GetFixedWidth(), c.width) << c.text;
  }
}

TEST_F(ColorButtonTest, ANewMinimumWidensTheWholeButtonUpToTheMaximum) {
  WidgetsTest::CommandRoot root;
  auto* row = new ObjectHorizontalPacker(&root);
  ColorButton* button = MakeButton(row, L"No", 40, 90);
  row->Show();
  button->SetMinWidth(70);
  EXPECT_EQ(button->GetFixedWidth(), 70);
  root.Relayout();
  Pump();
  // The border reaches the new right edge.
  const OrvaInstaller::ButtonStyle& style = OrvaInstaller::DefaultButtonStyle;
  Platform::Image shot = Platform::CaptureWindow(root.GetHostWindow());
  // Column 69 is the last one of a button 70 wide. "No" needs 37 pixels, so the button was 40 wide
  // before, and column 60 of the top border, probed next, exists just because the border grew
  // along.
  EXPECT_EQ(shot.Pixel(69, 15), style.border.normal);
  EXPECT_EQ(shot.Pixel(60, 1), style.border.normal);
  button->SetMinWidth(200);
  EXPECT_EQ(button->GetFixedWidth(), 90);
}

TEST_F(ColorButtonTest, EveryPartShowsTheColourOfTheButtonsState) {
  WidgetsTest::CommandRoot root;
  auto* row = new ObjectHorizontalPacker(&root);
  ColorButton* button = MakeButton(row, L"Go", 60, 60);
  row->Show();
  root.Relayout();
  Pump();
  const OrvaInstaller::ButtonStyle& style = OrvaInstaller::DefaultButtonStyle;
  Platform::HWND window = root.GetHostWindow();
  // Redraws first, so that the picture shows the state set just before the call and not an earlier
  // one.
  auto probe = [&] {
    root.Redraw();
    Pump();
    Platform::Image shot = Platform::CaptureWindow(window);
    // The border at the left edge, the interior away from the text.
    return std::pair{shot.Pixel(0, 15), shot.Pixel(4, 4)};
  };
  EXPECT_EQ(probe(), std::pair(style.border.normal, style.background.normal));
  ASSERT_TRUE(Platform::InjectMouse(window, Platform::Win32::WM_MOUSEMOVE, 4, 4));
  Pump();
  EXPECT_TRUE(button->IsHover());
  EXPECT_EQ(probe(), std::pair(style.border.hover, style.background.hover));
  ASSERT_TRUE(Platform::InjectMouse(window, Platform::Win32::WM_LBUTTONDOWN, 4, 4));
  Pump();
  EXPECT_EQ(probe(), std::pair(style.border.pressed, style.background.pressed));
  ASSERT_TRUE(Platform::InjectMouse(window, Platform::Win32::WM_LBUTTONUP, 4, 4));
  Pump();
  EXPECT_EQ(root.commands, (std::vector<std::uint32_t>{5}));
  // The pointer still rests on the button after the click, so the hover is taken off before the
  // disabled look is probed.
  button->SetHover(false);
  button->SetEnabled(false);
  // Half-transparent colours over the white root.
  auto [border, interior] = probe();
  // Blending makes the exact values awkward to state, so it is enough that both differ from the
  // normal colours and that the interior is still painted.
  EXPECT_NE(border, style.border.normal);
  EXPECT_NE(interior, style.background.normal);
  EXPECT_NE(interior, 0xFFFFFFFFu);
}

TEST_F(ColorButtonTest, MovingBetweenPartsKeepsTheButtonHovered) {
  WidgetsTest::CommandRoot root;
  auto* row = new ObjectHorizontalPacker(&root);
  ColorButton* button = MakeButton(row, L"Go", 60, 60);
  row->Show();
  root.Relayout();
  // Border and interior are separate parts, so crossing from one to the other leaves one part and
  // enters the next; the button as a whole must not lose its hover on the way.
  root.OnMouseMove(1, 15);  // the left border
  EXPECT_TRUE(button->IsHover());
  root.OnMouseMove(30, 15);  // the interior
  EXPECT_TRUE(button->IsHover());
  root.OnMouseMove(80, 80);  // away
  EXPECT_FALSE(button->IsHover());
}

}  // namespace
