#include "ui/widgets/scroll/scroll_area.h"

#include <gtest/gtest.h>

#include "../command_root.h"
#include "platform/window/headless.h"

namespace {

using namespace WTLWidgets;
using WidgetsTest::Pump;

constexpr std::uint32_t kThumb = 0xFF00204D;

// A bar at the right edge, 10 wide: the thumb is grabbed there.
class BarArea : public ScrollArea {
 public:
  BarArea(Object* parent, std::int32_t minimumThumb) : ScrollArea(parent, minimumThumb) {}
  void PaintScrollBar(Platform::Painter& painter) override {
    painter.FillRectangle(kThumb, {x_ + width_ - 10, y_ + GetThumbPos(), 10, GetThumbLength()});
  }
  bool HitTestScrollBar(std::int32_t x, std::int32_t y) override {
    return x >= x_ + width_ - 10 && y >= y_ + GetThumbPos() && y < y_ + GetThumbPos() + GetThumbLength();
  }
};

// A root with an area 100 high holding `rows` focusable rows of 20.
struct Scene {
  explicit Scene(int rows, std::int32_t minimumThumb = 10) {
    area = new BarArea(&root, minimumThumb);
    area->SetFixedHeight(100);
    for (int i = 0; i < rows; ++i) {
      auto* row = new Object(area);
      row->SetFixedHeight(20);
      row->SetId(100 + i);
      row->SetFocusMode(1);
      row->Show();
      children.push_back(row);
    }
    area->Show();
    root.Relayout();
    Pump();
  }
  WidgetsTest::CommandRoot root;
  BarArea* area;
  std::vector<Object*> children;
};

TEST(ScrollAreaTest, ThumbLengthTravelAndPositionFollowTheContent) {
  struct Case {
    int rows;
    std::int32_t minimum;
    std::int32_t position;
    bool scrollable;
    std::int32_t length, travel, maxPos, thumbPos;
  };
  const Case cases[] = {
      {5, 10, 0, false, 100, 0, 1, 0},       // exactly as tall: not scrollable
      {10, 10, 0, true, 50, 50, 100, 0},     // twice as tall
      {10, 10, 100, true, 50, 50, 100, 50},  // at the end
      {10, 10, 40, true, 50, 50, 100, 20},
      {100, 10, 0, true, 10, 90, 1900, 0},   // 100*100/2000 = 5, raised to the minimum
      {0, 10, 0, false, 0, 100, 1, 0},       // no content, no thumb
  };
  for (const Case& c : cases) {
    Scene scene(c.rows, c.minimum);
    scene.area->SetScrollPos(c.position);
    EXPECT_EQ(scene.area->IsScrollable(), c.scrollable) << c.rows;
    EXPECT_EQ(scene.area->GetThumbLength(), c.length) << c.rows;
    EXPECT_EQ(scene.area->GetThumbTravel(), c.travel) << c.rows;
    EXPECT_EQ(scene.area->GetMaxScrollPos(), c.maxPos) << c.rows;
    EXPECT_EQ(scene.area->GetThumbPos(), c.thumbPos) << c.rows;
  }
}

TEST(ScrollAreaTest, TheWheelStepsThirtyPixelsClampedToTheEnds) {
  Scene scene(10);  // max position 100
  auto wheel = [&](std::int32_t delta) {
    ASSERT_TRUE(Platform::InjectMouseWheel(scene.root.GetHostWindow(), delta, 50, 50));
    Pump();
  };
  wheel(120);  // away from the user at the top: nothing
  EXPECT_EQ(scene.area->GetScrollPos(), 0);
  const std::int32_t expected[] = {30, 60, 90, 100, 100};
  for (std::int32_t position : expected) {
    wheel(-120);
    EXPECT_EQ(scene.area->GetScrollPos(), position);
  }
  wheel(120);
  EXPECT_EQ(scene.area->GetScrollPos(), 70);
}

TEST(ScrollAreaTest, TheThumbDragsUnderCaptureAndPinsAtTheEnds) {
  Scene scene(10);  // thumb 50 long, travel 50, max position 100
  Platform::HWND window = scene.root.GetHostWindow();
  ASSERT_TRUE(Platform::InjectMouse(window, Platform::Win32::WM_LBUTTONDOWN, 95, 10));
  Pump();
  EXPECT_TRUE(scene.area->IsDragging());
  EXPECT_TRUE(scene.root.commands.empty());  // the press did not reach a row
  ASSERT_TRUE(Platform::InjectMouse(window, Platform::Win32::WM_MOUSEMOVE, 95, 30));
  Pump();
  EXPECT_EQ(scene.area->GetScrollPos(), 40);
  // Outside the window, held by the capture: pinned to the end.
  ASSERT_TRUE(Platform::InjectMouse(window, Platform::Win32::WM_MOUSEMOVE, 95, 300));
  Pump();
  EXPECT_EQ(scene.area->GetScrollPos(), 100);
  ASSERT_TRUE(Platform::InjectMouse(window, Platform::Win32::WM_MOUSEMOVE, 95, -300));
  Pump();
  EXPECT_EQ(scene.area->GetScrollPos(), 0);
  ASSERT_TRUE(Platform::InjectMouse(window, Platform::Win32::WM_LBUTTONUP, 95, -300));
  Pump();
  EXPECT_FALSE(scene.area->IsDragging());
}

TEST(ScrollAreaTest, PressesElsewhereReachTheChildrenInContentCoordinates) {
  Scene scene(10);
  scene.area->SetScrollPos(40);
  // At y 5 on screen: content y 45, the third row (40..60).
  ASSERT_TRUE(Platform::InjectMouse(scene.root.GetHostWindow(), Platform::Win32::WM_LBUTTONDOWN, 20, 5));
  Pump();
  EXPECT_EQ(scene.root.commands, (std::vector<std::uint32_t>{102}));
}

TEST(ScrollAreaTest, FocusFollowsIntoTheScrolledArea) {
  struct Case {
    std::int32_t start;
    int child;
    std::int32_t childHeight;
    std::int32_t position;
  };
  const Case cases[] = {
      {0, 7, 20, 60},     // below: its bottom edge comes in
      {100, 1, 20, 20},   // above: its top edge comes in
      {40, 3, 20, 40},    // already in view
      {0, 2, 300, 40},    // taller than the area: its top edge wins
  };
  for (const Case& c : cases) {
    Scene scene(10);
    scene.children[c.child]->SetFixedHeight(c.childHeight);
    scene.root.Relayout();
    scene.area->SetScrollPos(c.start);
    scene.children[c.child]->OnFocusGained();
    EXPECT_EQ(scene.area->GetScrollPos(), c.position) << c.child;
  }
}

TEST(ScrollAreaTest, PaintsTheThumbAndTheContentShiftedAndClipped) {
  Scene scene(10);
  scene.children[3]->SetBackgroundColour(0xFFFF0000);  // content 60..80
  scene.area->SetScrollPos(100);                        // on screen -40..-20: hidden
  scene.root.Redraw();
  Pump();
  Platform::Image shot = Platform::CaptureWindow(scene.root.GetHostWindow());
  EXPECT_EQ(shot.Pixel(95, 75), kThumb);  // thumb 50..100
  EXPECT_EQ(shot.Pixel(95, 25), 0xFFFFFFFFu);
  scene.area->SetScrollPos(50);  // on screen 10..30
  scene.root.Redraw();
  Pump();
  shot = Platform::CaptureWindow(scene.root.GetHostWindow());
  EXPECT_EQ(shot.Pixel(20, 20), 0xFFFF0000u);
  EXPECT_EQ(shot.Pixel(20, 40), 0xFFFFFFFFu);
}

}  // namespace
