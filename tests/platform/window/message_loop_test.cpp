/*
 * Checks the order in which the headless queue hands out posts, paints and timers, and how focus,
 * capture and dialog keys behave, all on one thread. The tests post, invalidate or set timers and
 * then look at what PeekMessageW returns, or at the log that the recording windows fill. Timers
 * run on a fake clock moved by hand, so nothing sleeps. Queue, focus and log outlive a test:
 * windows are destroyed at the end, and the log is cleared just before the part that is counted.
 */
#include "platform/window/message_loop.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/window/headless.h"
#include "platform/window/window.h"
#include "recording_window.h"
#include "support/clock_test_support.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;
using WindowTest::MakeWindow;
using WindowTest::Only;

TEST(MessageLoopTest, PaintWaitsUntilTheQueueIsIdle) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 20, 20});
  // Uses up what creating and showing the window queued, so the peeks below meet just the two
  // posts and the new paint.
  WindowTest::Pump();
  // Invalidated before the posts, yet expected after them: a paint has no place in the queue's
  // order.
  InvalidateRect(top, nullptr);
  PostMessageW(top, WM_USER + 1, 1, 0);
  PostMessageW(top, WM_USER + 1, 2, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageW(&m, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_TRUE(PeekMessageW(&m, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  DispatchMessageW(m);  // the default procedure validates
  EXPECT_FALSE(PeekMessageW(&m, PM_REMOVE));
  DestroyWindow(top);
}

TEST(MessageLoopTest, WhatWasPostedToADestroyedWindowIsNeverDelivered) {
  HWND kept = MakeWindow(WS_POPUP, nullptr, {0, 0, 20, 20});
  HWND gone = MakeWindow(WS_POPUP, nullptr, {0, 0, 20, 20});
  // Posted ahead of the message for the kept window, so the first peek has to pass over it; the
  // wParam of 2 tells the two apart.
  PostMessageW(gone, WM_USER + 1, 1, 0);
  PostMessageW(kept, WM_USER + 1, 2, 0);
  EndDialog(gone, 0);  // its wake-up is addressed to the dialog
  DestroyWindow(gone);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, PM_REMOVE));
  EXPECT_EQ(m.hwnd, kept);
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(PeekMessageW(&m, PM_REMOVE));
  DestroyWindow(kept);
}

TEST(MessageLoopTest, TimersFollowTheTestClock) {
  ClockTest::FakeClock clock;
  clock.tick = 1000;
  HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 20, 20});
  // A period of 100 set at 1000 falls due at 1100: the peek at 1099 finds nothing, the one at 1100
  // finds the timer with its id, 7, in wParam.
  ASSERT_TRUE(SetTimer(top, 7, 100));
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, PM_REMOVE));
  clock.tick = 1099;
  EXPECT_FALSE(PeekMessageW(&m, PM_REMOVE));
  clock.tick = 1100;
  ASSERT_TRUE(PeekMessageW(&m, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessageW(&m, PM_REMOVE));  // once per period, not once per peek
  clock.tick = 1250;
  ASSERT_TRUE(PeekMessageW(&m, PM_REMOVE));
  EXPECT_FALSE(PeekMessageW(&m, PM_REMOVE));  // late ticks are not piled up
  EXPECT_TRUE(KillTimer(top, 7));
  // Many periods of 100 have passed by now, so an empty queue means the timer is gone and not
  // merely early.
  clock.tick = 5000;
  EXPECT_FALSE(PeekMessageW(&m, PM_REMOVE));
  DestroyWindow(top);
}

// An animation's timer due on every look, and a window waiting to be
// painted: the paint comes first, as on Win32, so the busy timer never keeps
// the window (a dialog's text beside a busy page) unpainted.
TEST(MessageLoopTest, PaintComesBeforeADueTimer) {
  ClockTest::FakeClock clock;
  clock.tick = 1000;
  HWND animated = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 20, 20});
  HWND waiting = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {30, 0, 50, 20});
  WindowTest::Pump();
  ASSERT_TRUE(SetTimer(animated, 3, 10));
  // The period of 10 set at 1000 is due exactly now, so timer and paint are both ready for the
  // same peek.
  clock.tick = 1010;
  InvalidateRect(waiting, nullptr);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.hwnd, waiting);
  // Validates the waiting window. With its update region left standing, the next peek would find
  // the paint again instead of the timer.
  DispatchMessageW(m);
  ASSERT_TRUE(PeekMessageW(&m, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  KillTimer(animated, 3);
  DestroyWindow(waiting);
  DestroyWindow(animated);
}

// UpdateWindow of a window not shown (its dialog not yet on the screen)
// paints nothing and keeps the update region for when it shows.
TEST(MessageLoopTest, UpdateWindowOfAHiddenWindowKeepsItsUpdateRegion) {
  HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 20, 20});
  // Visible by its own style but under a hidden parent, so it does not count as shown.
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {0, 0, 10, 10});
  WindowTest::Log().clear();
  InvalidateRect(child, nullptr);
  EXPECT_FALSE(UpdateWindow(child));
  EXPECT_TRUE(Only(WM_PAINT).empty());
  EXPECT_TRUE(GetUpdateRect(child, nullptr));
  ShowWindow(top, SW_SHOW);
  WindowTest::Pump();
  bool childPainted = false;
  // Showing the parent may paint other windows too, so this looks for the child's paint and does
  // not count paints.
  for (const WindowTest::Received& r : Only(WM_PAINT)) childPainted = childPainted || r.window == child;
  EXPECT_TRUE(childPainted);
  DestroyWindow(top);
}

TEST(MessageLoopTest, FocusAndCaptureTellTheWindowsInvolved) {
  HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 20, 20});
  HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, top, {0, 0, 5, 5});
  HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, top, {5, 0, 10, 5});
  WindowTest::Log().clear();
  SetFocus(a);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  // The log reads: a gains, a loses, b gains. That makes one loss and two gains, and holds only if
  // no recording window had the focus before.
  ASSERT_EQ(Only(WM_KILLFOCUS).size(), 1u);
  EXPECT_EQ(Only(WM_KILLFOCUS)[0].window, a);
  ASSERT_EQ(Only(WM_SETFOCUS).size(), 2u);
  EXPECT_EQ(Only(WM_SETFOCUS)[1].window, b);

  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Only(WM_CAPTURECHANGED).size(), 1u);
  DestroyWindow(top);
  EXPECT_EQ(GetFocus(), nullptr);  // a destroyed window holds nothing
}

// The dialog of the Tab tests: A (tab stop), B (none), C (hidden), D
// (disabled), E holding F (tab stop), G (tab stop).
struct TabDialog {
  HWND dialog, a, b, c, d, e, f, g;
  TabDialog() {
    // The controls share one rectangle on purpose: Tab goes by the order of creation, not by
    // position.
    dialog = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
    a = MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP, dialog, {0, 0, 5, 5});
    b = MakeWindow(WS_CHILD | WS_VISIBLE, dialog, {0, 0, 5, 5});
    c = MakeWindow(WS_CHILD | WS_TABSTOP, dialog, {0, 0, 5, 5});
    d = MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED, dialog, {0, 0, 5, 5});
    // No tab stop itself, but the walk must go into it, so its child f comes before g.
    e = MakeWindow(WS_CHILD | WS_VISIBLE, dialog, {0, 0, 5, 5});
    f = MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP, e, {0, 0, 5, 5});
    g = MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP, dialog, {0, 0, 5, 5});
  }
  ~TabDialog() { DestroyWindow(dialog); }
  // Hands the key straight to the dialog handling, past the queue, addressed to the window focused
  // now. The result tells whether the dialog used the key up.
  bool Key(std::uint32_t vk) { return IsDialogMessageW(dialog, {GetFocus(), WM_KEYDOWN, vk, 0}); }
};

TEST(MessageLoopTest, TabVisitsVisibleEnabledTabStopsInCreationOrder) {
  TabDialog t;
  SetFocus(t.a);
  // A pointer to member, because the handles exist only once the dialog of the test is made.
  struct Step { bool shift; HWND TabDialog::*expected; };
  // Forward from a: f, g, then round to a. Backward from a: round to g, then f.
  const Step steps[] = {{false, &TabDialog::f}, {false, &TabDialog::g}, {false, &TabDialog::a},
                        {true, &TabDialog::g}, {true, &TabDialog::f}};
  for (const auto& step : steps) {
    // The Tab message carries no Shift state; it is learned from dispatched Shift keys, so each
    // step sends one first.
    DispatchMessageW({t.a, step.shift ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, 0});
    ASSERT_TRUE(t.Key(VK_TAB));
    EXPECT_EQ(GetFocus(), t.*step.expected);
  }
  // The last step leaves Shift down; unreleased, it could turn a later Tab backwards.
  DispatchMessageW({t.a, WM_KEYUP, VK_SHIFT, 0});
}

LRESULT WantsAllKeys(HWND, std::uint32_t message, WPARAM, LPARAM, bool& handled) {
  handled = message == WM_GETDLGCODE;
  return DLGC_WANTALLKEYS;
}

TEST(MessageLoopTest, EnterIsIdokUnlessTheFocusedWindowWantsTheKey) {
  TabDialog t;
  SetFocus(t.g);
  WindowTest::Log().clear();
  EXPECT_TRUE(t.Key(VK_RETURN));
  EXPECT_TRUE(t.Key(VK_ESCAPE));
  auto commands = Only(WM_COMMAND);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].window, t.dialog);
  EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(IDOK));
  EXPECT_EQ(commands[1].wParam, static_cast<WPARAM>(IDCANCEL));

  WindowTest::SetHook(&WantsAllKeys);
  // False means the dialog left the key to the focused window. Tab is refused in the same way.
  EXPECT_FALSE(t.Key(VK_RETURN));
  EXPECT_FALSE(t.Key(VK_TAB));
  WindowTest::SetHook(nullptr);
  // The log was not cleared since the first part, so still two commands means the refused Enter
  // sent none.
  EXPECT_EQ(Only(WM_COMMAND).size(), 2u);
}

}  // namespace
