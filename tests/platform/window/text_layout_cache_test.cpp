#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window/painter.h"

namespace {
using namespace Platform;

constexpr std::int32_t kSide = 120;

// What the text looks like at one DPI, in one font and one rectangle.
struct TextDraw {
  std::wstring text;
  FontSpec font;
  double width = 100;
  double dpi = 96;
};

TextDraw Base() { return {L"Install the agent now", FontSpec{L"Segoe UI", 9.0f, FontStyleRegular}, 100, 96}; }

std::vector<std::uint32_t> Pixels(const Image& image) {
  return std::vector<std::uint32_t>(image.Data(), image.Data() + kSide * kSide);
}

void Draw(Image& image, const TextDraw& draw, TextLayoutCache* cache) {
  const TextFormat format{TextAlign::Centre, TextAlign::Near, true};
  const RectF box{4, 4, draw.width, kSide - 8};
  auto painter = MakeImagePainter(image, draw.dpi);
  if (cache != nullptr)
    painter->DrawString(*cache, draw.text, draw.font, format, 0xFF000000, box);
  else
    painter->DrawString(draw.text, draw.font, format, 0xFF000000, box);
}

std::vector<std::uint32_t> FreshDraw(const TextDraw& draw) {
  Image image(kSide, kSide);
  Draw(image, draw, nullptr);
  return Pixels(image);
}

struct ChangeCase {
  const char* name;
  TextDraw (*after)();
};

const ChangeCase kChanges[] = {
    {"text", [] { TextDraw d = Base(); d.text = L"Remove the agent"; return d; }},
    {"font size", [] { TextDraw d = Base(); d.font.sizePoints = 12.0f; return d; }},
    {"font style", [] { TextDraw d = Base(); d.font.style = FontStyleBold | FontStyleUnderline; return d; }},
    {"font family", [] { TextDraw d = Base(); d.font.family = L"Tahoma"; return d; }},
    {"width", [] { TextDraw d = Base(); d.width = 60; return d; }},
    {"dpi", [] { TextDraw d = Base(); d.dpi = 144; return d; }},
};

TEST(TextLayoutCacheTest, AChangedInputDrawsWhatAFreshLayoutDraws) {
  for (const ChangeCase& change : kChanges) {
    SCOPED_TRACE(change.name);
    const TextDraw after = change.after();
    ASSERT_NE(FreshDraw(Base()), FreshDraw(after)) << "the change must show in the pixels";
    TextLayoutCache cache;
    Image first(kSide, kSide);
    Draw(first, Base(), &cache);
    EXPECT_EQ(Pixels(first), FreshDraw(Base()));
    const std::uint64_t before = TextLayoutsMadeForTesting();
    Image second(kSide, kSide);
    Draw(second, after, &cache);
    EXPECT_EQ(TextLayoutsMadeForTesting(), before + 1);
    EXPECT_EQ(Pixels(second), FreshDraw(after));
  }
}

TEST(TextLayoutCacheTest, TheSameInputsReuseTheKeptLayout) {
  TextLayoutCache cache;
  Image first(kSide, kSide);
  Draw(first, Base(), &cache);
  const std::uint64_t before = TextLayoutsMadeForTesting();
  Image second(kSide, kSide);
  Draw(second, Base(), &cache);
  // A new painter on another surface, as each frame has.
  EXPECT_EQ(TextLayoutsMadeForTesting(), before);
  EXPECT_EQ(Pixels(second), Pixels(first));
}

TEST(TextLayoutCacheTest, AWidthThatDoesNotWrapKeepsTheLayout) {
  TextLayoutCache cache;
  const TextFormat oneLine{TextAlign::Near, TextAlign::Near, false};
  Image image(kSide, kSide);
  auto painter = MakeImagePainter(image, 96);
  painter->DrawString(cache, L"Next", FontSpec{}, oneLine, 0xFF000000, {0, 0, 80, 30});
  const std::uint64_t before = TextLayoutsMadeForTesting();
  painter->DrawString(cache, L"Next", FontSpec{}, oneLine, 0xFF000000, {0, 0, 90, 30});
  EXPECT_EQ(TextLayoutsMadeForTesting(), before);
}

}  // namespace
