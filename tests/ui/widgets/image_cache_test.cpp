/*
 * Feeds the image cache from a fake resource reader and checks what it decodes, how often it asks,
 * and how icon and animation objects size and paint from it. The fixture writes a real PNG, keeps
 * its bytes and counts the reads for each id, so a test can tell a cached answer from a second
 * read.
 */
#include "ui/widgets/image_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "support/temp_folder.h"
#include "ui/widgets/object.h"

namespace {
using namespace WTLWidgets;

// Resources: 5 a 16 x 12 PNG, 6 bytes that are not a PNG; nothing else.
class ImageCacheTest : public ::testing::Test {
 protected:
  // Saving and reading back gives the reader encoded PNG bytes, since the cache decodes what it is
  // given.
  ImageCacheTest() {
    Platform::Image image(16, 12);
    std::fill(image.Data(), image.Data() + 16 * 12, 0xFF00FF00u);
    Platform::SavePng(image, folder_.Path("5.png"));
    std::ifstream in(folder_.Path("5.png"), std::ios::binary);
    png_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    WTLUtils::SetResourceReader([this](std::wstring_view type, std::uint32_t id, std::string& bytes) {
      // Counted before the checks, so failed lookups show up in reads_ too.
      ++reads_[id];
      if (type != L"PNG_IMAGE") return false;
      if (id == 5) bytes = png_;
      if (id == 6) bytes = "not a picture";
      return id == 5 || id == 6;
    });
  }
  // The reader captures this fixture, so it has to be removed before the members it uses are
  // destroyed.
  ~ImageCacheTest() override {
    ReleaseImageCache();
    WTLUtils::SetResourceReader(nullptr);
  }
  TestSupport::TempFolder folder_;
  std::string png_;
  std::map<std::uint32_t, int> reads_;
};

TEST_F(ImageCacheTest, EachResourceIsDecodedOnce) {
  const Platform::Image* first = GetImageCache().GetPng(5);
  EXPECT_EQ(GetImageCache().GetPng(5), first);
  EXPECT_EQ(reads_[5], 1);
  EXPECT_EQ(first->Width(), 16);
  EXPECT_EQ(first->Pixel(3, 3), 0xFF00FF00u);
}

TEST_F(ImageCacheTest, MissingAndBrokenResourcesAreEmptyImagesTriedOnce) {
  for (std::uint32_t id : {6u, 99u}) {
    const Platform::Image* image = GetImageCache().GetPng(id);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsEmpty());
    // A second request for a failed id must not reach the reader again; the empty image is cached
    // like a good one.
    GetImageCache().GetPng(id);
    EXPECT_EQ(reads_[id], 1);
  }
  Object root(nullptr);
  Object* icon = CreateIconObject(&root, 99);  // sizes to nothing instead of crashing
  EXPECT_EQ(icon->GetLayoutWidth(), 0);
  EXPECT_EQ(icon->GetLayoutHeight(0), 0);
}

TEST_F(ImageCacheTest, IconsAndAnimationsTakeTheImageSize) {
  Object root(nullptr);
  Object* icon = CreateIconObject(&root, 5);
  EXPECT_EQ(icon->GetLayoutWidth(), 16);  // the screen is 96 DPI here
  EXPECT_EQ(icon->GetLayoutHeight(0), 12);
  EXPECT_TRUE(icon->IsVisible());
  // The last argument is the number of frames. With 0 the object still takes its size from the
  // image but paints nothing; with 1 it paints.
  Object* none = CreateAnimationObject(&root, 5, 0);
  EXPECT_EQ(none->GetLayoutWidth(), 16);
  EXPECT_EQ(none->GetLayoutHeight(0), 12);
  Platform::Image target(20, 20);
  // Arrange is not called in this test, so position and height are set by hand before painting.
  none->SetPosition(0, 0);
  none->SetHeight(12);
  root.Show();
  auto painter = Platform::MakeImagePainter(target, 96);
  none->Paint(*painter);
  painter.reset();
  EXPECT_EQ(target.Pixel(5, 5), 0u);  // no frames: nothing drawn
  Object* two = CreateAnimationObject(&root, 5, 1);
  two->SetPosition(0, 0);
  two->SetHeight(12);
  painter = Platform::MakeImagePainter(target, 96);
  two->Paint(*painter);
  painter.reset();
  EXPECT_EQ(target.Pixel(5, 5), 0xFF00FF00u);
}

}  // namespace
