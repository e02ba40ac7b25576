/*
 * Checks when a TextLayoutCache may keep its layout and when it has to make a new one. The same
 * text is drawn through the cache and without it, the pixels are compared, and the counter of
 * layouts made tells whether the cache was really used. A changed text, font, width or DPI must
 * cost exactly one new layout; equal inputs, or another width for unwrapped text, must cost none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window/painter.h"

namespace {
using namespace Platform;

constexpr std::int32_t kTextSide = 120;

// What the text looks like at one DPI, in one font and one rectangle.
struct TextDraw {
  std::wstring text;
  FontSpec font;
  double width = 100;
  double dpi = 96;
};

TextDraw BaseTextDraw() { return {L"Install the agent now", FontSpec{L"Segoe UI", 9.0f, FontStyleRegular}, 100, 96}; }

std::vector<std::uint32_t> TextPixels(const Image& image) {
  return std::vector<std::uint32_t>(image.Data(), image.Data() + kTextSide * kTextSide);
}

// Both overloads get the same format, colour and box, so a difference in the pixels can only come
// from the cache.
void DrawTextCase(Image& image, const TextDraw& draw, TextLayoutCache* cache) {
  const TextFormat format{TextAlign::Centre, TextAlign::Near, true};
  const RectF box{4, 4, draw.width, kTextSide - 8};
  auto painter = MakeImagePainter(image, draw.dpi);
  if (cache != nullptr)
    painter->DrawString(*cache, draw.text, draw.font, format, 0xFF000000, box);
  else
    painter->DrawString(draw.text, draw.font, format, 0xFF000000, box);
}

std::vector<std::uint32_t> FreshTextDraw(const TextDraw& draw) {
  Image image(kTextSide, kTextSide);
  DrawTextCase(image, draw, nullptr);
  return TextPixels(image);
}

struct TextChangeCase {
  const char* name;
  TextDraw (*after)();
};

// Each case changes one aspect of the base draw and leaves the rest, so a cache that overlooks
// that input fails under the case's name.
const TextChangeCase kTextChanges[] = {
    {"text", [] { TextDraw d = BaseTextDraw(); d.text = L"Remove the agent"; return d; }},
    {"font size", [] { TextDraw d = BaseTextDraw(); d.font.sizePoints = 12.0f; return d; }},
    {"font style", [] { TextDraw d = BaseTextDraw(); d.font.style = FontStyleBold | FontStyleUnderline; return d; }},
    {"font family", [] { TextDraw d = BaseTextDraw(); d.font.family = L"Tahoma"; return d; }},
    {"width", [] { TextDraw d = BaseTextDraw(); d.width = 60; return d; }},
    {"dpi", [] { TextDraw d = BaseTextDraw(); d.dpi = 144; return d; }},
};

TEST(TextLayoutCacheTest, AChangedInputDrawsWhatAFreshLayoutDraws) {
  for (const TextChangeCase& change : kTextChanges) {
    SCOPED_TRACE(change.name);
    const TextDraw after = change.after();
    // Without a visible difference, a stale layout would pass the pixel comparison below
    // unnoticed.
    ASSERT_NE(FreshTextDraw(BaseTextDraw()), FreshTextDraw(after)) << "the change must show in the pixels";
    TextLayoutCache cache;
    Image first(kTextSide, kTextSide);
    DrawTextCase(first, BaseTextDraw(), &cache);
    EXPECT_EQ(TextPixels(first), FreshTextDraw(BaseTextDraw()));
    // Read after the fresh draws above and compared before the next one, so that layouts they may
    // make stay out of the difference.
    const std::uint64_t before = TextLayoutsMadeForTesting();
    Image second(kTextSide, kTextSide);
    DrawTextCase(second, after, &cache);
    EXPECT_EQ(TextLayoutsMadeForTesting(), before + 1);
    EXPECT_EQ(TextPixels(second), FreshTextDraw(after));
  }
}

TEST(TextLayoutCacheTest, TheSameInputsReuseTheKeptLayout) {
  TextLayoutCache cache;
  Image first(kTextSide, kTextSide);
  DrawTextCase(first, BaseTextDraw(), &cache);
  const std::uint64_t before = TextLayoutsMadeForTesting();
  Image second(kTextSide, kTextSide);
  DrawTextCase(second, BaseTextDraw(), &cache);
  // A new painter on another surface, as each frame has.
  EXPECT_EQ(TextLayoutsMadeForTesting(), before);
  EXPECT_EQ(TextPixels(second), TextPixels(first));
}

TEST(TextLayoutCacheTest, AWidthThatDoesNotWrapKeepsTheLayout) {
  TextLayoutCache cache;
  const TextFormat oneLine{TextAlign::Near, TextAlign::Near, false};
  Image image(kTextSide, kTextSide);
  auto painter = MakeImagePainter(image, 96);
  painter->DrawString(cache, L"Next", FontSpec{}, oneLine, 0xFF000000, {0, 0, 80, 30});
  const std::uint64_t before = TextLayoutsMadeForTesting();
  // Only the box width differs, 80 against 90; with wrapping off and the text at the near edge,
  // the kept layout still fits.
  painter->DrawString(cache, L"Next", FontSpec{}, oneLine, 0xFF000000, {0, 0, 90, 30});
  EXPECT_EQ(TextLayoutsMadeForTesting(), before);
}

}  // namespace
