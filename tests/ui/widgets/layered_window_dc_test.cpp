/*
 * Draws through LayeredWindowDC and reads the window back to check position, size and per-pixel
 * alpha. The DC takes a screen rectangle, offers a painter for a surface of that size and hands
 * the result to the window when it is destroyed, so each test closes the DC's scope before it
 * captures. The last test calls UpdateLayeredWindow directly to pin down which windows and bitmaps
 * it accepts.
 */
#include "ui/widgets/layered_window_dc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/window/headless.h"
#include "platform/window/layered_window.h"
#include "platform/window/window.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/image_cache.h"

namespace {
using namespace WTLWidgets;
using namespace Platform::Win32;

// A shown top-level window, layered or not, destroyed with the fixture.
class LayeredWindowTest : public ::testing::Test {
 protected:
  Platform::HWND MakeWindow(std::uint32_t exStyle) {
    // The result is not checked: repeated calls use the same name and procedure, so a class
    // registered earlier serves as well.
    Platform::RegisterClassW(L"LayeredWindowTest", &Platform::DefWindowProcW);
    // Starts at 1 x 1; the tests with a DC rely on it to move and size the window.
    Platform::HWND window =
        Platform::CreateWindowExW(exStyle, L"LayeredWindowTest", L"", WS_POPUP, 0, 0, 1, 1, nullptr, 0);
    Platform::ShowWindow(window, SW_SHOW);
    windows_.push_back(window);
    return window;
  }
  ~LayeredWindowTest() override {
    for (Platform::HWND window : windows_) Platform::DestroyWindow(window);
  }
  std::vector<Platform::HWND> windows_;
};

// Channels of an unpremultiplied colour within one step of rounding.
void ExpectColourNear(std::uint32_t actual, std::uint32_t expected) {
  // Surfaces hold premultiplied colour, so half-transparent channels lose precision. A channel of
  // 45 at alpha 128 is stored as 22.6, rounded to 23, and comes back as 45.8, which is within the
  // one step allowed.
  for (int shift = 0; shift < 32; shift += 8) {
    int a = static_cast<int>((actual >> shift) & 0xFF);
    int e = static_cast<int>((expected >> shift) & 0xFF);
    EXPECT_LE(std::abs(a - e), 1) << std::hex << actual << " vs " << expected;
  }
}

TEST_F(LayeredWindowTest, TheWindowShowsWhatWasDrawnWithItsAlpha) {
  Platform::HWND window = MakeWindow(WS_EX_LAYERED);
  {
    LayeredWindowDC dc({100, 50, 140, 80}, window);
    ASSERT_NE(dc.GetPainter(), nullptr);
    // Painter coordinates start at the window's own corner, not at 100, 50 on the screen.
    dc.GetPainter()->FillRectangle(OrvaInstaller::OverlayColour, {0, 0, 40, 30});
    // An opaque fill over the overlay, so its pixels must come back exactly and need no tolerance.
    dc.GetPainter()->FillRectangle(OrvaInstaller::AccentColour, {0, 0, 10, 10});
  }
  Platform::RECT rect{};
  Platform::GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 50);
  EXPECT_EQ(rect.right, 140);
  EXPECT_EQ(rect.bottom, 80);
  Platform::Image shot = Platform::CaptureWindow(window);
  ASSERT_EQ(shot.Width(), 40);
  EXPECT_EQ(shot.Pixel(5, 5), OrvaInstaller::AccentColour);
  EXPECT_EQ(shot.Pixel(20, 20) >> 24, 0x80u);  // half transparent, as the overlay is
  ExpectColourNear(Platform::Unpremultiply(shot.Pixel(20, 20)), OrvaInstaller::OverlayColour);
  ExpectColourNear(Platform::Unpremultiply(shot.Pixel(39, 29)), OrvaInstaller::OverlayColour);

  // Presenting again replaces the surface: the window starts transparent.
  { LayeredWindowDC dc({100, 50, 140, 80}, window); }
  // A DC that draws nothing still presents, and the earlier picture is lost. Callers have to draw
  // the whole window each time.
  EXPECT_EQ(Platform::CaptureWindow(window).Pixel(5, 5), 0u);
}

TEST_F(LayeredWindowTest, AShadowPieceFadesOutwards) {
  Platform::HWND window = MakeWindow(WS_EX_LAYERED);
  {
    LayeredWindowDC dc({0, 0, 20, 20}, window);
    // The image is stretched over the whole window, so the three samples below run along its
    // diagonal, from the strong corner at the bottom right to the faint one at the top left.
    dc.GetPainter()->DrawImageStretched(*GetImageCache().GetPng(1920), {0, 0, 20, 20});
  }
  ReleaseImageCache();
  Platform::Image shot = Platform::CaptureWindow(window);
  std::uint32_t inner = shot.Pixel(19, 19) >> 24;
  std::uint32_t middle = shot.Pixel(12, 12) >> 24;
  std::uint32_t outer = shot.Pixel(0, 0) >> 24;
  EXPECT_GT(inner, middle);
  EXPECT_GT(middle, outer);
  // Even the strongest part of the shadow must let the background through.
  EXPECT_LT(inner, 0xFFu);
}

TEST_F(LayeredWindowTest, AnEmptyRectangleDoesNothing) {
  Platform::HWND window = MakeWindow(WS_EX_LAYERED);
  {
    // Gives the window a known place and content first, so that a change made by the empty
    // rectangles would show.
    LayeredWindowDC dc({10, 10, 40, 40}, window);
    dc.GetPainter()->FillRectangle(OrvaInstaller::AccentColour, {0, 0, 30, 30});
  }
  // Zero width, then zero height. Either one gives a null painter, so code that may pass an empty
  // rectangle must check GetPainter before drawing.
  for (Platform::RECT empty : {Platform::RECT{5, 5, 5, 40}, Platform::RECT{5, 5, 40, 5}}) {
    LayeredWindowDC dc(empty, window);
    EXPECT_EQ(dc.GetPainter(), nullptr);
  }
  Platform::RECT rect{};
  Platform::GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.right, 40);
  EXPECT_EQ(Platform::CaptureWindow(window).Pixel(15, 15), OrvaInstaller::AccentColour);
}

TEST_F(LayeredWindowTest, OnlyLayeredTopLevelWindowsTakeABitmap) {
  Platform::HWND plain = MakeWindow(0);
  Platform::Image bitmap(4, 4);
  EXPECT_FALSE(Platform::UpdateLayeredWindow(plain, {0, 0}, bitmap));
  Platform::HWND child = Platform::CreateWindowExW(WS_EX_LAYERED, L"LayeredWindowTest", L"", WS_CHILD, 0, 0, 4, 4,
                                                   plain, 0);
  EXPECT_FALSE(Platform::UpdateLayeredWindow(child, {0, 0}, bitmap));
  EXPECT_FALSE(Platform::UpdateLayeredWindow(nullptr, {0, 0}, bitmap));
  // This window meets the conditions, so the refusal just below is due to the empty bitmap alone;
  // the same call with a 4 x 4 bitmap succeeds.
  Platform::HWND layered = MakeWindow(WS_EX_LAYERED);
  EXPECT_FALSE(Platform::UpdateLayeredWindow(layered, {0, 0}, Platform::Image()));
  EXPECT_TRUE(Platform::UpdateLayeredWindow(layered, {0, 0}, bitmap));
}

}  // namespace
