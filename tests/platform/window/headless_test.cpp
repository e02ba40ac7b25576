/*
 * Tests the headless surface: windows are painted into memory, captured as images, saved as PNG
 * and decoded again. The painting tests install a hook that fills a window with the colour kept in
 * its user data, so one number decides what a pixel should be. Setting that number only prepares a
 * paint; the pixels change when an invalid area is painted during a pump. The hook is global and
 * is removed before the window is destroyed.
 */
#include "platform/window/headless.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/window/painter.h"
#include "recording_window.h"
#include "support/temp_folder.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;
using WindowTest::MakeWindow;

TEST(HeadlessTest, ChildrenAreComposedIntoTheirTopLevelSurface) {
  WindowTest::SetHook(&WindowTest::FillWithUserDataColour);
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {100, 100, 140, 130});
  SetWindowLongPtrW(top, GWLP_USERDATA, 0xFF112233);
  // The rectangle gives edges, not a size, and the right and bottom edges are exclusive. The child
  // therefore covers x 10 to 19 and y 5 to 14, and pixel (20, 14) belongs to the parent again.
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 5, 20, 15});
  SetWindowLongPtrW(child, GWLP_USERDATA, 0xFFAABBCC);
  WindowTest::Pump();
  Image shot = CaptureWindow(top);
  ASSERT_EQ(shot.Width(), 40);
  ASSERT_EQ(shot.Height(), 30);
  EXPECT_EQ(shot.Pixel(0, 0), 0xFF112233u);
  EXPECT_EQ(shot.Pixel(10, 5), 0xFFAABBCCu);
  EXPECT_EQ(shot.Pixel(19, 14), 0xFFAABBCCu);
  EXPECT_EQ(shot.Pixel(20, 14), 0xFF112233u);
  // Capturing a child yields its part alone, with its own corner at (0, 0).
  Image part = CaptureWindow(child);
  EXPECT_EQ(part.Width(), 10);
  EXPECT_EQ(part.Pixel(0, 0), 0xFFAABBCCu);

  // Only the invalid rectangle is painted again.
  SetWindowLongPtrW(top, GWLP_USERDATA, 0xFF000000);
  // Covers pixels 0 and 1 each way, so (1, 1) takes the new colour while (2, 2) keeps the old one.
  RECT corner{0, 0, 2, 2};
  InvalidateRect(top, &corner);
  WindowTest::Pump();
  shot = CaptureWindow(top);
  EXPECT_EQ(shot.Pixel(1, 1), 0xFF000000u);
  EXPECT_EQ(shot.Pixel(2, 2), 0xFF112233u);
  WindowTest::SetHook(nullptr);
  DestroyWindow(top);
}

TEST(HeadlessTest, SavedPngsDecodeToThePaintedPixels) {
  WindowTest::SetHook(&WindowTest::FillWithUserDataColour);
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 16, 8});
  SetWindowLongPtrW(top, GWLP_USERDATA, 0xFF3A67A6);
  WindowTest::Pump();
  TestSupport::TempFolder folder;
  ASSERT_TRUE(SaveWindowPng(top, folder.Path("shot.png")));
  std::ifstream in(folder.Path("shot.png"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Image decoded;
  ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), decoded));
  EXPECT_EQ(decoded.Width(), 16);
  EXPECT_EQ(decoded.Pixel(15, 7), 0xFF3A67A6u);
  // An image without pixels cannot be saved.
  EXPECT_FALSE(SavePng(Image(), folder.Path("empty.png")));
  WindowTest::SetHook(nullptr);
  DestroyWindow(top);
}

TEST(HeadlessTest, DecodingRefusesWhatIsNotAPng) {
  // Given a size first, so the check below can tell that a failed decode left it alone.
  Image image(3, 3);
  const std::string junk = "\x89PNG\r\n\x1a\nnot really";
  EXPECT_FALSE(DecodePng(junk.data(), junk.size(), image));
  EXPECT_FALSE(DecodePng(nullptr, 0, image));
  EXPECT_EQ(image.Width(), 3);  // untouched
  // A header that claims a huge image is refused before decoding.
  std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x7f\0\0\0\x7f\0\0\0", 24);
  // The header claims 0x7F000000 pixels each way. Its explicit length of 24 keeps the zero bytes
  // that would otherwise end the string.
  EXPECT_FALSE(DecodePng(huge.data(), huge.size(), image));
}

TEST(HeadlessTest, TheScreenIs96DpiWithoutADisplay) {
  ScreenDpi dpi = GetScreenDpi();
  EXPECT_EQ(dpi.x, 96);
  EXPECT_EQ(dpi.y, 96);
}

}  // namespace
