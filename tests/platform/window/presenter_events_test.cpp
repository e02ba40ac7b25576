/*
 * Checks what the window layer reports to its presenter when top-level windows change, paint or
 * are dragged, and where activation, wheel and clicks end up. The recording presenter keeps the
 * reports in order and tests compare the whole list, so a surplus report fails as surely as a lost
 * one. The fixture installs the presenter and a painting hook around each of its tests; the mouse
 * routing test works without them and sets its own hook. Injected input and paints wait for
 * WindowTest::Pump, while sent messages act at once.
 */
#include "platform/window/presenter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/window/headless.h"
#include "platform/window/layered_window.h"
#include "platform/window/painter.h"
#include "recording_window.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;
using WindowTest::MakeWindow;

// The rectangle has a meaning for 'p' alone; the other kinds leave it zero, so that one comparison
// serves them all.
struct Call {
  char kind;  // 'c'hanged, 'd'estroyed, 'p'ainted, 'm'ove (drag)
  HWND window;
  RECT rect;
  bool operator==(const Call& other) const {
    return kind == other.kind && window == other.window && rect.left == other.rect.left &&
           rect.top == other.rect.top && rect.right == other.rect.right && rect.bottom == other.rect.bottom;
  }
};

class RecordingPresenter : public WindowPresenter {
 public:
  void TopLevelChanged(HWND window) override { calls.push_back({'c', window, {}}); }
  void TopLevelDestroyed(HWND window) override { calls.push_back({'d', window, {}}); }
  void SurfacePainted(HWND window, const RECT& rect) override { calls.push_back({'p', window, rect}); }
  void BeginDrag(HWND window) override { calls.push_back({'m', window, {}}); }
  std::vector<Call> calls;
};

// Takes over WM_PAINT and leaves other messages to the normal handling. The painter can be null,
// and then nothing is drawn. The fill is larger than the windows here, so the update region alone
// limits what is reported.
LRESULT FillOnPaint(HWND window, std::uint32_t message, WPARAM, LPARAM, bool& handled) {
  if (message != WM_PAINT) return 0;
  handled = true;
  PaintScope scope(window);
  if (Painter* painter = scope.GetPainter()) painter->FillRectangle(0xFF000000, {0, 0, 100, 100});
  return 0;
}

class PresenterEventsTest : public ::testing::Test {
 protected:
  PresenterEventsTest() {
    SetWindowPresenter(&presenter_);
    WindowTest::SetHook(&FillOnPaint);
    WindowTest::Log().clear();
  }
  ~PresenterEventsTest() override {
    // The hook and the presenter are unset in the destructor's body, before the member itself is
    // destroyed, so the window layer keeps no pointer to a dead object.
    WindowTest::SetHook(nullptr);
    SetWindowPresenter(nullptr);
  }
  RecordingPresenter presenter_;
};

TEST_F(PresenterEventsTest, TopLevelChangesReachThePresenterAndChildrenDoNot) {
  HWND top = MakeWindow(WS_POPUP, nullptr, {10, 10, 60, 40});
  HWND child = MakeWindow(WS_CHILD, top, {5, 5, 15, 15});
  EXPECT_TRUE(presenter_.calls.empty());  // made hidden: nothing to show yet
  ShowWindow(top, SW_SHOW);
  ShowWindow(child, SW_SHOW);
  // SWP_NOSIZE makes the two zeros for the size count for nothing; this is a pure move.
  SetWindowPos(top, 20, 20, 0, 0, SWP_NOSIZE);
  SetWindowPos(child, 1, 1, 0, 0, SWP_NOSIZE);
  ShowWindow(top, SW_HIDE);
  DestroyWindow(top);
  // Showing, moving and hiding give one change each, then comes the destruction. The child's own
  // show and move add nothing.
  EXPECT_EQ(presenter_.calls, (std::vector<Call>{{'c', top, {}}, {'c', top, {}}, {'c', top, {}}, {'d', top, {}}}));
  presenter_.calls.clear();
  HWND shownAtOnce = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 5, 5});
  EXPECT_EQ(presenter_.calls, (std::vector<Call>{{'c', shownAtOnce, {}}}));
  DestroyWindow(shownAtOnce);
}

TEST_F(PresenterEventsTest, PaintingReportsTheRectangleInTheTopLevelSurface) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 50, 40});
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 20, 30, 30});
  // Uses up the first full paint, so the list below holds just the invalidated corner.
  WindowTest::Pump();
  presenter_.calls.clear();
  RECT corner{1, 2, 4, 6};
  InvalidateRect(child, &corner);
  WindowTest::Pump();
  // The child sits at (10, 20) in its parent, so its corner {1, 2, 4, 6} becomes {11, 22, 14, 26},
  // reported under the top-level window.
  EXPECT_EQ(presenter_.calls, (std::vector<Call>{{'p', top, {11, 22, 14, 26}}}));
  // A hidden window paints nothing and reports nothing.
  presenter_.calls.clear();
  ShowWindow(top, SW_HIDE);
  // Hiding is itself reported as a change; it is dropped here so that only painting could fill the
  // list.
  presenter_.calls.clear();
  InvalidateRect(top, nullptr);
  WindowTest::Pump();
  EXPECT_TRUE(presenter_.calls.empty());
  DestroyWindow(top);
}

TEST_F(PresenterEventsTest, ALayeredWindowsBitmapIsReportedAsPaintedWhole) {
  HWND layered = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 5, 5});
  SetWindowLongPtrW(layered, GWL_EXSTYLE, WS_EX_LAYERED);
  WindowTest::Pump();
  presenter_.calls.clear();
  Image bitmap(30, 20);
  ASSERT_TRUE(UpdateLayeredWindow(layered, {40, 50}, bitmap));
  // The change comes before the paint. The rectangle has the bitmap's size, not the 5 by 5 the
  // window was made with, and starts at 0 because it is relative to the window, not to its new
  // place at (40, 50).
  EXPECT_EQ(presenter_.calls, (std::vector<Call>{{'c', layered, {}}, {'p', layered, {0, 0, 30, 20}}}));
  DestroyWindow(layered);
}

TEST_F(PresenterEventsTest, TheMoveCommandStartsADragOfTheTopLevelWindow) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 50, 40});
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 20, 30, 30});
  presenter_.calls.clear();
  // The low four bits of a system command carry extra data, here the hit-test code, so the command
  // must be recognised with them masked off. It is sent to the child, but the drag is reported for
  // the top-level window.
  SendMessageW(child, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  SendMessageW(child, WM_SYSCOMMAND, 0xF060, 0);  // SC_CLOSE is no drag
  EXPECT_EQ(presenter_.calls, (std::vector<Call>{{'m', top, {}}}));
  DestroyWindow(top);
}

TEST_F(PresenterEventsTest, ActivationFocusesTheWindowUnlessOneOfItsOwnHasTheFocus) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 50, 40});
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 20, 30, 30});
  SetFocus(nullptr);
  // Losing activation must not give the window the focus; only the activation after it does.
  SendMessageW(top, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(GetFocus(), nullptr);
  SendMessageW(top, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), top);
  SetFocus(child);
  SendMessageW(top, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), child);
  DestroyWindow(top);
}

TEST_F(PresenterEventsTest, TheWheelGoesToTheWindowUnderThePointAndClimbsToItsParents) {
  // Placed away from the screen's origin, so mixing up screen and window coordinates would change
  // the points below.
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {100, 200, 150, 240});
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 20, 30, 30});
  struct Case {
    POINT at;  // in the top-level window
    // In the order of delivery, each with the point in that window's own coordinates. (12, 23) is
    // (2, 3) in the child at (10, 20) and then climbs to the parent; (7, 8) misses the child, so
    // the parent alone gets it.
    std::vector<std::pair<HWND, POINT>> receivers;
  };
  for (const Case& c : {Case{{12, 23}, {{child, {2, 3}}, {top, {12, 23}}}}, Case{{7, 8}, {{top, {7, 8}}}}}) {
    WindowTest::Log().clear();
    ASSERT_TRUE(InjectMouseWheel(top, -WHEEL_DELTA, c.at.x, c.at.y));
    WindowTest::Pump();
    std::vector<WindowTest::Received> wheel = WindowTest::Only(WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), c.receivers.size());
    for (std::size_t i = 0; i < wheel.size(); ++i) {
      EXPECT_EQ(wheel[i].window, c.receivers[i].first);
      // The wheel's distance is the signed high word. Without the cast, -120 would read as 65416.
      EXPECT_EQ(static_cast<std::int16_t>(wheel[i].wParam >> 16), -WHEEL_DELTA);
      EXPECT_EQ(PointParamX(wheel[i].lParam), c.receivers[i].second.x);
      EXPECT_EQ(PointParamY(wheel[i].lParam), c.receivers[i].second.y);
    }
  }
  // The window is 50 wide, so x 60 is outside, and the injection reports that nobody took it.
  EXPECT_FALSE(InjectMouseWheel(top, WHEEL_DELTA, 60, 1));  // outside
  EnableWindow(top, false);
  EXPECT_FALSE(InjectMouseWheel(top, WHEEL_DELTA, 1, 1));
  DestroyWindow(top);
  EXPECT_FALSE(InjectMouseWheel(top, WHEEL_DELTA, 1, 1));
}

// Like an edit control: the mouse is held from a press to its release.
LRESULT CaptureOnPress(HWND window, std::uint32_t message, WPARAM, LPARAM, bool& handled) {
  // The hook only moves the capture; handled stays false, so the press and release still get their
  // normal handling.
  if (message == WM_LBUTTONDOWN) SetCapture(window);
  if (message == WM_LBUTTONUP) ReleaseCapture();
  handled = false;
  return 0;
}

// A person clicks one field, then another, faster than the program reads:
// the second click is queued while the first one's press holds the mouse,
// and still reaches the field it landed on.
TEST(MouseRoutingTest, AClickQueuedWhileAnEarlierPressHoldsTheMouseGoesWhereItLands) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 100});
  HWND first = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 10, 90, 30});
  HWND second = MakeWindow(WS_CHILD | WS_VISIBLE, top, {10, 50, 90, 70});
  WindowTest::SetHook(&CaptureOnPress);
  ASSERT_TRUE(InjectMouse(top, WM_LBUTTONDOWN, 20, 20));
  WindowTest::Pump();  // the press is read: the first field holds the mouse
  ASSERT_TRUE(InjectMouse(top, WM_LBUTTONUP, 20, 20));
  // Queued while the first field still holds the mouse. By the time it is read, the release before
  // it has ended the capture; a target fixed when queueing would wrongly be the first field.
  ASSERT_TRUE(InjectMouse(top, WM_LBUTTONDOWN, 20, 60));
  ASSERT_TRUE(InjectMouse(top, WM_LBUTTONUP, 20, 60));
  // Drops the first press, which was already read, so the only press logged from here on is the
  // second field's.
  WindowTest::Log().clear();
  WindowTest::Pump();
  std::vector<std::pair<HWND, std::uint32_t>> clicks;
  for (const WindowTest::Received& r : WindowTest::Log()) {
    if (r.message == WM_LBUTTONDOWN || r.message == WM_LBUTTONUP) clicks.push_back({r.window, r.message});
  }
  const std::vector<std::pair<HWND, std::uint32_t>> expected = {
      {first, WM_LBUTTONUP}, {second, WM_LBUTTONDOWN}, {second, WM_LBUTTONUP}};
  EXPECT_EQ(clicks, expected);
  // Window y 60 less the second field's top of 50.
  EXPECT_EQ(PointParamY(WindowTest::Only(WM_LBUTTONDOWN).at(0).lParam), 10);  // in the second field
  WindowTest::SetHook(nullptr);
  DestroyWindow(top);
}

}  // namespace
