/*
 * Builds a password meter and a validation label, each in a new command root per case, and
 * compares their layout, colours and images with worked-out values. The meter is checked twice,
 * through its segment objects and through the pixels of the captured window. The grid metrics of
 * the base fixture fix the text sizes that the label's numbers rest on.
 */
#include <gtest/gtest.h>

#include "../command_root.h"
#include "../grid_metrics_fixture.h"
#include "platform/window/headless.h"
#include "ui/widgets/forms/password_complexity_meter.h"
#include "ui/widgets/forms/validation_label.h"
#include "ui/widgets/image_cache.h"

namespace {

using namespace WTLWidgets;
using OrvaInstaller::PasswordComplexityMeter;
using WidgetsTest::Pump;

class FormsTest : public GridMetricsTest {
 protected:
  // The roots are locals of the test bodies, so widgets that point at cached images are gone
  // before the cache is emptied here.
  ~FormsTest() override { ReleaseImageCache(); }
};

TEST_F(FormsTest, TheMeterShowsItsSegmentsByLevel) {
  constexpr std::uint32_t kEmpty = 0x192668C5, kRed = 0xFFD92C33, kOrange = 0xFFFFA310, kGreen = 0xFF9BC225;
  struct Case {
    std::int32_t level;
    std::vector<std::uint32_t> colours;
  };
  // Levels out of range take the nearest end: 7 looks like 2, and -3 looks like 0.
  const Case cases[] = {
      {0, {kRed, kEmpty, kEmpty}},   {1, {kOrange, kOrange, kEmpty}}, {2, {kGreen, kGreen, kGreen}},
      {7, {kGreen, kGreen, kGreen}}, {-3, {kRed, kEmpty, kEmpty}},
  };
  for (const Case& c : cases) {
    WidgetsTest::CommandRoot root;
    auto* meter = new PasswordComplexityMeter(&root);
    meter->Show();
    root.Relayout();
    // (100 - 2 * 8) / 3 = 28 each, a gap of 8 after each.
    meter->SetLevel(c.level);
    root.Redraw();
    Pump();
    Platform::Image shot = Platform::CaptureWindow(root.GetHostWindow());
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(meter->GetSegments()[i]->GetColour(), c.colours[i]) << c.level << " segment " << i;
      EXPECT_EQ(meter->GetSegments()[i]->GetCurrentWidth(), 28);
      // Segments start 28 + 8 = 36 apart, so x is 14, 50 and 86, the middle of each.
      std::uint32_t pixel = shot.Pixel(static_cast<std::int32_t>(i) * 36 + 14, 2);
      // kEmpty has alpha 0x19 and blends with what lies behind it, so its pixel would not equal
      // the colour that was set.
      if (c.colours[i] >> 24 == 0xFF) {
        EXPECT_EQ(pixel, c.colours[i]) << c.level << " segment " << i;
      }
    }
    EXPECT_EQ(shot.Pixel(30, 2), 0xFFFFFFFFu);  // the gap
  }
}

TEST_F(FormsTest, TheValidationIconIsCentredAgainstATallerText) {
  struct Case {
    const wchar_t* text;
    std::int32_t padding;
  };
  // 100 wide: the text gets 100 - 16 - 8 = 76 (9 cells). One line is 11
  // high, lower than the 16-pixel icon; three lines 31: (31 - 16) / 2 = 7.
  const Case cases[] = {{L"Short", 0}, {L"aaaaaaaa bbbbbbbb cccccccc", 7}};
  for (const Case& c : cases) {
    WidgetsTest::CommandRoot root;
    auto* label = new ValidationLabel(&root, c.text, 0xFF2D3138, L"Segoe UI", 10, 8, 2025, 2024);
    root.Relayout();
    EXPECT_EQ(label->GetIcon()->GetParent()->GetPaddingTop(), c.padding) << c.text;
    EXPECT_EQ(label->GetLabel()->GetFixedWidth(), 76);
    // Until SetValid(true) the icon shows the last id passed, 2024. Comparing pointers works
    // because the cache returns the same image for the same id.
    EXPECT_EQ(label->GetIcon()->GetStateImage(kImageBackground), GetImageCache().GetPng(2024));
    label->SetValid(true);
    EXPECT_EQ(label->GetIcon()->GetStateImage(kImageBackground), GetImageCache().GetPng(2025));
  }
}

}  // namespace
