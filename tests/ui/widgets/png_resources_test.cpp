#include "ui/widgets/png_resources.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/window/painter.h"
#include "ui/widgets/image_cache.h"
#include "ui/widgets/object.h"
#include "ui/widgets/resource_image_holder.h"

namespace {
using namespace WTLWidgets;

struct ImageRun {
  std::uint32_t first;
  std::uint32_t count;
  std::int32_t width;  // 0: any size
  std::int32_t height;
};

// Every image id the widgets, the window chrome, the factories, the pages and
// the dialogs use, with the pixel size where the layout depends on it.
const ImageRun kUsedImages[] = {
    {1831, 72, 50, 50},  // waiting page animation
    {1955, 32, 32, 32},  // connecting animation
    {1920, 1, 5, 5},     // shadow corners, S x S at 96 DPI
    {1922, 1, 5, 5},     {1924, 1, 5, 5}, {1926, 1, 5, 5},
    {1921, 1, 0, 0},     // shadow edges, drawn stretched
    {1923, 1, 0, 0},     {1925, 1, 0, 0}, {1927, 1, 0, 0},
    {1936, 3, 0, 0},     // minimise button states
    {1940, 4, 0, 0},     // close button states
    {1998, 12, 16, 16},  // check boxes and radio buttons
    {2022, 1, 16, 16},   // external component marker
    {1929, 1, 0, 0},     {1933, 1, 0, 0}, {1948, 1, 0, 0}, {1992, 1, 0, 0}, {1993, 1, 0, 0},
    {1994, 1, 0, 0},     {1997, 1, 0, 0}, {2020, 1, 0, 0}, {2021, 1, 0, 0}, {2023, 1, 0, 0},
    {2024, 1, 0, 0},     {2025, 1, 0, 0}, {2026, 1, 0, 0},
};

class PngResourcesTest : public ::testing::Test {
 protected:
  PngResourcesTest() {
    // The program's own resources, counted.
    WTLUtils::SetResourceReader([this](std::wstring_view type, std::uint32_t id, std::string& bytes) {
      ++reads_[id];
      return ReadProgramResource(type, id, bytes);
    });
  }
  ~PngResourcesTest() override {
    ReleaseImageCache();
    WTLUtils::SetResourceReader(nullptr);
  }
  std::map<std::uint32_t, int> reads_;
};

TEST_F(PngResourcesTest, EveryUsedIdIsCarriedAndDecodes) {
  for (const ImageRun& run : kUsedImages) {
    for (std::uint32_t id = run.first; id < run.first + run.count; ++id) {
      SCOPED_TRACE(id);
      const Platform::Image* image = GetImageCache().GetPng(id);
      ASSERT_FALSE(image->IsEmpty());
      if (run.width == 0) continue;
      EXPECT_EQ(image->Width(), run.width);
      EXPECT_EQ(image->Height(), run.height);
    }
  }
}

TEST_F(PngResourcesTest, TheCacheDecodesEachResourceOnce) {
  const Platform::Image* first = GetImageCache().GetPng(2002);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetImageCache().GetPng(2002), first);
  GetImageCache().GetPng(2003);
  EXPECT_EQ(reads_[2002], 1);
  EXPECT_EQ(reads_[2003], 1);
}

TEST_F(PngResourcesTest, TheTableIsSortedAndAnswersOnlyItsOwnType) {
  std::span<const PngResource> table = GetPngResources();
  ASSERT_FALSE(table.empty());
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].id, table[i].id);
  std::string bytes;
  EXPECT_TRUE(ReadProgramResource(L"PNG_IMAGE", 2000, bytes));
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  bytes.clear();
  EXPECT_FALSE(ReadProgramResource(L"RT_BITMAP", 2000, bytes));
  EXPECT_FALSE(ReadProgramResource(L"PNG_IMAGE", 1830, bytes));
  EXPECT_FALSE(ReadProgramResource(L"PNG_IMAGE", 99999, bytes));
  EXPECT_TRUE(bytes.empty());
}

// The check-box images as the stretched backgrounds of an object: the border
// shows the state's colour.
TEST_F(PngResourcesTest, StateImagesFollowHoverAndDisabled) {
  Object root(nullptr);
  auto* box = new Object(&root);
  box->SetImage(kImageBackground, GetImageCache().GetPng(2000));
  box->SetImage(kImageBackgroundHover, GetImageCache().GetPng(2001));
  box->SetImage(kImageBackgroundDisabled, GetImageCache().GetPng(1998));
  box->SetPosition(0, 0);
  box->SetWidth(16);
  box->SetHeight(16);
  box->Show();
  root.Show();
  auto borderAfterPaint = [&] {
    Platform::Image target(16, 16);
    Platform::MakeImagePainter(target, 96)->FillRectangle(0xFFFFFFFF, {0, 0, 16, 16});
    box->Paint(*Platform::MakeImagePainter(target, 96));
    return target.Pixel(1, 8);
  };
  EXPECT_EQ(borderAfterPaint(), 0xFF6C7075u);
  box->SetHover(true);
  EXPECT_EQ(borderAfterPaint(), 0xFF326BAFu);
  box->SetEnabled(false);
  EXPECT_EQ(borderAfterPaint(), 0xFFD4DADEu);
}

}  // namespace
