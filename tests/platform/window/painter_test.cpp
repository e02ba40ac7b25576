/*
 * Checks drawing by painting into an in-memory image and reading single pixels back, and checks
 * text measuring both with Pango and on a fixed grid. A new image is all zero, so a pixel of 0 was
 * never painted, and opaque colours can be compared exactly. Where a painter is held in an inner
 * block, the block ends before the pixels are read, so that the painter is gone and its drawing
 * finished. Many of the points checked are the last pixel inside an edge or the first one outside
 * it.
 */
#include "platform/window/painter.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/window/text_metrics.h"

namespace {
using namespace Platform;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// Looks for a pixel with any alpha at all, so faint smoothed glyph edges count as ink. The
// rectangle must lie within the image, as nothing is clipped here; an empty one gives false.
bool AnyInk(const Image& image, RectI r) {
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x)
      if (image.Pixel(x, y) >> 24) return true;
  return false;
}

TEST(PainterTest, RectanglesCoverTheirPixels) {
  Image image(40, 40);
  {
    auto painter = MakeImagePainter(image, 96);
    // Covers x 2 to 11 and y 3 to 7, so (11, 7) is the last pixel inside, and (12, 7) and (2, 8)
    // are just outside.
    painter->FillRectangle(kRed, {2, 3, 10, 5});
    painter->DrawRectangle(kBlue, 1.0, {20, 20, 10, 10});
  }
  EXPECT_EQ(image.Pixel(2, 3), kRed);
  EXPECT_EQ(image.Pixel(11, 7), kRed);
  EXPECT_EQ(image.Pixel(12, 7), 0u);
  EXPECT_EQ(image.Pixel(2, 8), 0u);
  // A pen of 1 covers x .. x + width, as GDI+ draws it.
  EXPECT_EQ(image.Pixel(20, 25), kBlue);
  EXPECT_EQ(image.Pixel(30, 25), kBlue);
  EXPECT_EQ(image.Pixel(25, 30), kBlue);
  EXPECT_EQ(image.Pixel(25, 25), 0u);
}

TEST(PainterTest, ClipAndTranslateStackAndUnwind) {
  Image image(40, 40);
  {
    auto painter = MakeImagePainter(image, 96);
    painter->Save();
    painter->Translate(10, 10);
    // Read in the translated coordinates: 5 by 5 from (10, 10), so the fill of 20 by 20 is cut
    // after pixel 14.
    painter->IntersectClip({0, 0, 5, 5});
    painter->FillRectangle(kRed, {0, 0, 20, 20});
    // Takes back the clip and the translation together; the blue fill lands at the image's own
    // corner.
    painter->Restore();
    painter->FillRectangle(kBlue, {0, 0, 2, 2});
  }
  EXPECT_EQ(image.Pixel(10, 10), kRed);
  EXPECT_EQ(image.Pixel(14, 14), kRed);
  EXPECT_EQ(image.Pixel(15, 14), 0u);
  EXPECT_EQ(image.Pixel(9, 10), 0u);
  EXPECT_EQ(image.Pixel(1, 1), kBlue);
}

TEST(PainterTest, ExcludedRectanglesStayUntouchedEvenWhereTheyOverlap) {
  Image image(40, 40);
  {
    auto painter = MakeImagePainter(image, 96);
    painter->Save();
    painter->Translate(5, 5);
    painter->IntersectClip({0, 0, 30, 30});
    // With the origin at (5, 5), the clip covers 5 to 34 both ways, and the holes cover 7 to 16,
    // 13 to 22, and 30 to the clip's end.
    painter->ExcludeClip({2, 2, 10, 10});
    painter->ExcludeClip({8, 8, 10, 10});  // over the first one's corner
    painter->ExcludeClip({25, 25, 20, 20});  // partly outside the clip
    painter->FillRectangle(kRed, {0, 0, 40, 40});
    painter->Restore();
    painter->FillRectangle(kBlue, {0, 0, 1, 40});
  }
  // (14, 14) lies in both of the first two holes; excluding by toggling would paint it again.
  for (auto [x, y] : {std::pair(7, 7), std::pair(14, 14), std::pair(20, 20), std::pair(22, 22), std::pair(30, 30)}) {
    EXPECT_EQ(image.Pixel(x, y), 0u) << x << "," << y;
  }
  // These lie close outside the holes or at the clip's edge, so a hole one pixel too large shows:
  // (6, 7) is just left of the first, (29, 34) just left of the third.
  for (auto [x, y] : {std::pair(5, 5), std::pair(6, 7), std::pair(23, 12), std::pair(12, 23), std::pair(29, 34)}) {
    EXPECT_EQ(image.Pixel(x, y), kRed) << x << "," << y;
  }
  EXPECT_EQ(image.Pixel(35, 35), 0u) << "outside the clip";
  EXPECT_EQ(image.Pixel(0, 10), kBlue) << "the restored clip excludes nothing";
}

TEST(PainterTest, ImagesDrawUnscaledOrStretched) {
  Image source(2, 2);
  // Pixels are stored row by row: the top row is red, the bottom row blue.
  source.Data()[0] = kRed;
  source.Data()[1] = kRed;
  source.Data()[2] = kBlue;
  source.Data()[3] = kBlue;
  Image image(20, 20);
  {
    auto painter = MakeImagePainter(image, 96);
    painter->DrawImage(source, 1, 1);
    // Each source pixel becomes 4 by 4, over 10 to 17. The checks stay off the join between rows
    // 13 and 14, where smoothing may mix the colours.
    painter->DrawImageStretched(source, {10, 10, 8, 8});
    painter->DrawImage(Image(), 0, 0);  // an empty image draws nothing
  }
  EXPECT_EQ(image.Pixel(1, 1), kRed);
  EXPECT_EQ(image.Pixel(2, 2), kBlue);
  EXPECT_EQ(image.Pixel(3, 3), 0u);
  EXPECT_EQ(image.Pixel(10, 10), kRed);
  EXPECT_EQ(image.Pixel(17, 11), kRed);
  EXPECT_EQ(image.Pixel(10, 17), kBlue);
  EXPECT_EQ(image.Pixel(18, 17), 0u);
}

// A window repaints a part into a buffer that begins at the part's corner
// (BaseDialog::PaintWindow): an image scaled by 1.5 must come out the same,
// shade for shade, whichever part draws it.
TEST(PainterTest, AStretchedImageIsTheSameWhicheverPaintRectangleDrawsIt) {
  Image source(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const std::uint32_t alpha = ((x * 7 + y * 13) % 256) | 0x40;
      // Keeps each colour channel at or below alpha, as premultiplied pixels require. For x 1, y
      // 0: alpha is 7 | 64 = 71, channel is 71 * 5 / 255 = 1, and green gets the remaining 70.
      const std::uint32_t channel = alpha * static_cast<std::uint32_t>((x * 5 + y * 3) % 256) / 255;
      source.Data()[y * 32 + x] = alpha << 24 | channel << 16 | (alpha - channel) << 8 | channel / 2;
    }
  }
  const RectI place{301, 97, 48, 48};
  auto paint = [&](RectI part) {
    Image buffer(part.width, part.height);
    auto painter = MakeImagePainter(buffer, 144);
    // Moves the part's corner to the buffer's origin, so the drawing below keeps the window's
    // coordinates. For the part at (300, 90) the image begins at (1, 7) in the buffer.
    painter->Translate(-part.x, -part.y);
    painter->FillRectangle(0xFFFFFFFF, {0, 0, 768, 768});
    painter->DrawImageStretched(source, place);
    return buffer;
  };
  const Image whole = paint({0, 0, 768, 768});
  // The first and third parts hold the whole image at different offsets; the second cuts it at the
  // left, top and bottom.
  for (const RectI part : {RectI{300, 90, 60, 60}, RectI{317, 101, 40, 41}, RectI{123, 59, 383, 200}}) {
    SCOPED_TRACE(testing::Message() << part.x << "," << part.y);
    const Image shown = paint(part);
    int differing = 0;
    for (int y = 0; y < part.height; ++y) {
      for (int x = 0; x < part.width; ++x) differing += shown.Pixel(x, y) != whole.Pixel(part.x + x, part.y + y);
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(PainterTest, RoundedRectanglesLeaveTheCornersEmpty) {
  Image image(30, 30);
  // The painter is a temporary that ends with this statement, so the pixels can be read right
  // after.
  MakeImagePainter(image, 96)->FillRoundedRectangle(kRed, {0, 0, 30, 30}, 10);
  EXPECT_EQ(image.Pixel(0, 0), 0u);
  EXPECT_EQ(image.Pixel(15, 15), kRed);
  // With a radius of 10 the top edge is straight from 10 to 20, so its middle is fully covered.
  EXPECT_EQ(image.Pixel(15, 0), kRed);
}

TEST(PainterTest, StringsStayInsideTheirRectangleAndFollowTheAlignment) {
  Image image(200, 60);
  FontSpec font;
  font.sizePoints = 10;
  TextFormat far;
  far.alignment = TextAlign::Far;
  far.wrap = false;
  {
    auto painter = MakeImagePainter(image, 96);
    painter->DrawString(L"Install", font, far, 0xFF000000, {0, 0, 200, 30});
    RectF box = painter->MeasureString(L"Install", font, far, {0, 0, 200, 30});
    // The box is placed, not just sized: beyond 100 means aligned to the far side, and the half
    // pixel below allows for rounding.
    EXPECT_GT(box.x, 100);
    EXPECT_LE(box.x + box.width, 200.5);
  }
  EXPECT_TRUE(AnyInk(image, {150, 0, 50, 30}));
  EXPECT_FALSE(AnyInk(image, {0, 0, 100, 60}));
  EXPECT_FALSE(AnyInk(image, {0, 30, 200, 30}));
}

TEST(PainterTest, PangoMeasuresAtTheDpiAndWrapsByLines) {
  FontSpec font;
  font.sizePoints = 12;
  auto at96 = MakePangoTextMetrics(96);
  auto at144 = MakePangoTextMetrics(144);
  // A width of 0 means no wrapping.
  TextExtent one = at96->Measure(font, L"Backup agent installer", 0);
  TextExtent big = at144->Measure(font, L"Backup agent installer", 0);
  EXPECT_GT(one.width, 100);
  // 144 / 96 is 1.5; the tolerance leaves room for glyph widths rounded at each size.
  EXPECT_NEAR(big.width / one.width, 1.5, 0.1);
  TextExtent wrapped = at96->Measure(font, L"Backup agent installer", one.width / 2);
  EXPECT_GE(wrapped.height, 2 * one.height - 1);
  EXPECT_LE(wrapped.width, one.width / 2 + 1);
  EXPECT_GT(at96->Measure(font, L"", 0).height, 0);  // an empty text has one line
  EXPECT_GT(at96->DescentPoints(font), 0);
}

TEST(PainterTest, TextLeavesTheProcessLocaleAlone) {
  // A null locale only asks. The answer is copied, since a later setlocale call may overwrite the
  // returned text.
  std::string before = std::setlocale(LC_ALL, nullptr);
  Image image(50, 20);
  MakeImagePainter(image, 96)->DrawString(L"1,5", FontSpec{}, TextFormat{}, 0xFF000000, {0, 0, 50, 20});
  MakePangoTextMetrics(120)->Measure(FontSpec{}, L"x", 0);
  EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
}

TEST(PainterTest, FixedGridWrapsAtBlanksInWholeCells) {
  FixedGridTextMetrics grid(7, 10);
  FontSpec font;
  struct Case { const wchar_t* text; double width; double w; double h; };
  // Cells are 7 wide and 10 high, so results are whole multiples and compare exactly. At width 35
  // five cells fit: "abc de" needs six and breaks at the blank, which is not counted, giving 3 * 7
  // = 21 by 20.
  const Case cases[] = {
      {L"", 0, 0, 10},
      {L"abc", 0, 21, 10},
      {L"abc de", 0, 42, 10},
      {L"abc de", 35, 21, 20},     // five cells: "abc" / "de"
      {L"abcdefgh", 35, 35, 20},   // no blank: cut by cells
      {L"ab\ncdef", 0, 28, 20},
  };
  for (const auto& c : cases) {
    TextExtent e = grid.Measure(font, c.text, c.width);
    EXPECT_EQ(e.width, c.w) << std::string(c.text, c.text + wcslen(c.text));
    EXPECT_EQ(e.height, c.h);
  }
}

}  // namespace
