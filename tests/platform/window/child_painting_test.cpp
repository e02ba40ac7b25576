// A window painting again never covers its visible children: the parent is
// clipped to what they leave free, and children due to paint paint before
// the parent's picture is handed over, so every picture the presenter is
// handed shows a child control as it painted itself, however the parent's
// paint and the child's come.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/window/controls.h"
#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/painter.h"
#include "platform/window/presenter.h"
#include "recording_window.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;

constexpr std::uint32_t kParentColour = 0xFF336699;
constexpr std::uint32_t kNewParentColour = 0xFF993300;

// Keeps what the watched window shows each time a paint reaches the screen.
class ShownPictures : public WindowPresenter {
 public:
  void TopLevelChanged(HWND) override {}
  void TopLevelDestroyed(HWND) override {}
  void SurfacePainted(HWND, const RECT&) override {
    if (watched) shown.push_back(CaptureWindow(watched));
  }
  void BeginDrag(HWND) override {}
  HWND watched = nullptr;
  std::vector<Image> shown;
};

bool SamePixels(const Image& a, const Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (std::int32_t y = 0; y < a.Height(); ++y) {
    for (std::int32_t x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  }
  return true;
}

int DarkPixels(const Image& image) {
  int dark = 0;
  for (std::int32_t y = 0; y < image.Height(); ++y) {
    for (std::int32_t x = 0; x < image.Width(); ++x) dark += (image.Pixel(x, y) & 0xFF) < 0x80;
  }
  return dark;
}

class ChildPaintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowTest::SetHook(&WindowTest::FillWithUserDataColour);
    parent_ = WindowTest::MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 80});
    SetWindowLongPtrW(parent_, GWLP_USERDATA, kParentColour);
    edit_ = CreateWindowExW(0, kEditClass, L"typed text", WS_CHILD | WS_VISIBLE, 40, 30, 120, 20, parent_, 7);
    ASSERT_NE(edit_, nullptr);
    WindowTest::Pump();
    painted_ = CaptureWindow(edit_);
    ASSERT_GT(DarkPixels(painted_), 20) << "the edit shows its text";
    SetWindowPresenter(&presenter_);
    presenter_.watched = edit_;
  }
  void TearDown() override {
    SetWindowPresenter(nullptr);
    WindowTest::SetHook(nullptr);
    DestroyWindow(parent_);
    WindowTest::Pump();
  }

  HWND parent_ = nullptr;
  HWND edit_ = nullptr;
  Image painted_;  // the edit as it painted itself
  ShownPictures presenter_;
};

TEST_F(ChildPaintingTest, EveryPictureShownAfterTheParentPaintsAgainShowsTheChildAsItPainted) {
  struct Case {
    const char* name;
    std::function<void(HWND parent, HWND edit)> repaint;
  };
  const Case cases[] = {
      // A redraw of the whole window painted at once, the edit's own paint
      // still to come (a button lit under the pointer).
      {"whole window now",
       [](HWND parent, HWND) {
         InvalidateRect(parent, nullptr);
         UpdateWindow(parent);
       }},
      // Two corners exposed: the parent paints their bounding box, which
      // spans the edit that neither of them touches.
      {"two corners",
       [](HWND parent, HWND) {
         const RECT topLeft{0, 0, 10, 10};
         const RECT bottomRight{190, 70, 200, 80};
         InvalidateRect(parent, &topLeft);
         InvalidateRect(parent, &bottomRight);
       }},
      // The edit painted at once while the parent's paint waits (a control
      // moved into place).
      {"edit first",
       [](HWND parent, HWND edit) {
         InvalidateRect(parent, nullptr);
         UpdateWindow(edit);
       }},
      // The window grows and the edit comes into the new part, where the
      // surface holds nothing yet (a panel shown): shown before the edit
      // painted, the picture would have a black box there.
      {"edit moved into a grown part",
       [](HWND parent, HWND edit) {
         SetWindowPos(parent, 0, 0, 200, 160, 0);
         SetWindowPos(edit, 40, 110, 120, 20, 0);
       }},
      {"edit shown in a grown part",
       [](HWND parent, HWND edit) {
         ShowWindow(edit, SW_HIDE);
         SetWindowPos(edit, 40, 190, 120, 20, 0);
         SetWindowPos(parent, 0, 0, 200, 240, 0);
         ShowWindow(edit, SW_SHOW);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presenter_.shown.clear();
    c.repaint(parent_, edit_);
    WindowTest::Pump();
    ASSERT_FALSE(presenter_.shown.empty());
    for (std::size_t i = 0; i < presenter_.shown.size(); ++i) {
      EXPECT_TRUE(SamePixels(presenter_.shown[i], painted_)) << "picture " << i << " of " << presenter_.shown.size();
    }
    EXPECT_TRUE(SamePixels(CaptureWindow(edit_), painted_));
  }
}

TEST_F(ChildPaintingTest, TheParentPaintsWhereNoVisibleChildLies) {
  // A hidden child leaves its place to the parent; a region shows only its
  // part of the child, the parent painting the rest of the child's rectangle.
  HWND hidden = CreateWindowExW(0, kEditClass, L"hidden", WS_CHILD, 4, 4, 30, 20, parent_, 8);
  const RECT leftHalf{0, 0, 60, 20};
  SetWindowRgn(edit_, &leftHalf, false);
  SetWindowLongPtrW(parent_, GWLP_USERDATA, kNewParentColour);
  InvalidateRect(parent_, nullptr);
  UpdateWindow(parent_);

  const Image shown = CaptureWindow(parent_);
  EXPECT_EQ(shown.Pixel(10, 10), kNewParentColour) << "under the hidden child";
  EXPECT_EQ(shown.Pixel(2, 2), kNewParentColour) << "beside the children";
  EXPECT_EQ(shown.Pixel(40 + 100, 30 + 10), kNewParentColour) << "outside the edit's region";
  EXPECT_EQ(shown.Pixel(40 + 10, 30 + 10), painted_.Pixel(10, 10)) << "inside the edit's region";
  DestroyWindow(hidden);
}

}  // namespace
