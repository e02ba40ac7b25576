/*
 * Checks that DPI is read from the Xft.dpi line of the resource text, with 0 for a missing,
 * malformed or out-of-range value, and worked out separately for each axis from the screen's
 * pixels and millimetres.
 */
#include "platform/window/x11/server_dpi.h"

#include <gtest/gtest.h>

namespace {
using namespace Platform::X11;

TEST(X11ServerDpiTest, TheXftResourceIsReadWhenItIsANumber) {
  struct Case {
    const char* resources;
    std::int32_t dpi;
  };
  for (const Case& c : {Case{"Xft.dpi:\t144\n", 144}, Case{"Xcursor.size: 24\nXft.dpi: 120.4\nXft.hinting: 1\n", 120},
                        Case{"Xft.dpi:96", 96}, Case{"Xcursor.size: 24\n", 0}, Case{"Xft.dpi: big\n", 0},
                        Case{"Xft.dpi: 0\n", 0}, Case{"Xft.dpi: 100000\n", 0}, Case{"", 0},
                        Case{"xXft.dpi: 144\n", 0}}) {
    EXPECT_EQ(DpiFromResources(c.resources), c.dpi) << c.resources;
  }
}

TEST(X11ServerDpiTest, TheScreenSizeGivesTheDpiOfEachAxis) {
  Platform::ScreenDpi dpi = DpiFromScreenSize(1280, 1024, 339, 271);  // 96 DPI
  EXPECT_EQ(dpi.x, 96);
  EXPECT_EQ(dpi.y, 96);
  // 1280 * 25.4 / 226 is 143.86 and 1024 * 25.4 / 361 is 72.05, so cutting the fraction would give
  // 143.
  dpi = DpiFromScreenSize(1280, 1024, 226, 361);
  EXPECT_EQ(dpi.x, 144);
  EXPECT_EQ(dpi.y, 72);
  dpi = DpiFromScreenSize(1280, 1024, 0, -1);  // a server that knows no size
  EXPECT_EQ(dpi.x, 96);
  EXPECT_EQ(dpi.y, 96);
}

}  // namespace
