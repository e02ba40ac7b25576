/*
 * Checks the window tree and window state of the platform layer without a display: child order and
 * destruction, visibility, hit testing, text and styles, subclassing, class lookup and the
 * desktop's size. Most windows use the recording class, so the tests can read from its log which
 * messages arrived and in what order. The log outlives a test, so it is cleared just before the
 * step whose messages matter.
 */
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include "platform/window/headless.h"
#include "recording_window.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;
using WindowTest::MakeWindow;

LRESULT Subclass(HWND window, std::uint32_t message, WPARAM w, LPARAM l);
WNDPROC gPrevious = nullptr;
int gSubclassCalls = 0;

// Answers one message itself and hands the rest to the procedure it replaced, so gPrevious must be
// set before other messages arrive.
LRESULT Subclass(HWND window, std::uint32_t message, WPARAM w, LPARAM l) {
  if (message == WM_USER + 3) {
    ++gSubclassCalls;
    return 77;
  }
  return CallWindowProcW(gPrevious, window, message, w, l);
}

TEST(WindowTest, ChildrenKeepCreationOrderAndDieWithTheirParent) {
  HWND top = MakeWindow(WS_POPUP, nullptr, {10, 20, 210, 120});
  HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, top, {0, 0, 10, 10});
  HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, top, {5, 5, 20, 20});
  HWND inner = MakeWindow(WS_CHILD | WS_VISIBLE, b, {1, 2, 5, 5});
  ASSERT_EQ(GetChildCount(top), 2u);
  EXPECT_EQ(GetChildAt(top, 0), a);
  EXPECT_EQ(GetChildAt(top, 1), b);
  EXPECT_TRUE(IsChild(top, inner));
  EXPECT_EQ(GetAncestorRoot(inner), top);
  // The offsets add up along the parents: b at (5, 5) plus inner at (1, 2) gives (6, 7). The top
  // window's own place (10, 20) is not counted.
  POINT offset{};
  ASSERT_TRUE(GetOffsetInRoot(inner, &offset));
  EXPECT_EQ(offset.x, 6);
  EXPECT_EQ(offset.y, 7);

  // Drops the messages from creation, so front and back below refer to the destruction alone.
  WindowTest::Log().clear();
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(inner));
  EXPECT_EQ(WindowTest::Only(WM_DESTROY).front().window, top);  // parent first
  EXPECT_EQ(WindowTest::Only(WM_NCDESTROY).back().window, top);  // parent last
  // A stale handle is unknown, never another window.
  EXPECT_FALSE(SetWindowTextW(top, L"x"));
  EXPECT_EQ(SendMessageW(top, WM_USER, 0, 0), 0);
}

TEST(WindowTest, VisibilityFollowsTheAncestors) {
  HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 100, 100});
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, {0, 0, 10, 10});
  // The child has WS_VISIBLE, but its parent has not been shown yet.
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(top, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  ShowWindow(child, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(child));
  // A hidden child is passed over and the point falls to the parent.
  EXPECT_EQ(ChildWindowFromPoint(top, {5, 5}), top);
  ShowWindow(child, SW_SHOW);
  EXPECT_EQ(ChildWindowFromPoint(top, {5, 5}), child);
  EXPECT_EQ(ChildWindowFromPoint(top, {10, 5}), top);  // right edge is outside
  // The parent spans x from 0 to 99, so 100 is outside it and no window is found.
  EXPECT_EQ(ChildWindowFromPoint(top, {100, 5}), nullptr);
  DestroyWindow(top);
}

TEST(WindowTest, TextUserDataStylesAndSubclassing) {
  HWND top = MakeWindow(WS_POPUP, nullptr, {0, 0, 50, 50}, 0);
  SetWindowTextW(top, L"Title");
  EXPECT_EQ(GetWindowTextW(top), L"Title");
  SetWindowLongPtrW(top, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), 1234);
  // The result tells whether the window was disabled before the call, so false is right for one
  // that was enabled.
  EXPECT_FALSE(EnableWindow(top, false));
  EXPECT_FALSE(IsWindowEnabled(top));
  EXPECT_TRUE(GetWindowLongPtrW(top, GWL_STYLE) & WS_DISABLED);

  // Swapping the procedure returns the old one, which Subclass needs in order to pass messages on.
  gPrevious = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(&Subclass)));
  ASSERT_NE(gPrevious, nullptr);
  WindowTest::Log().clear();
  EXPECT_EQ(SendMessageW(top, WM_USER + 3, 0, 0), 77);
  SendMessageW(top, WM_USER + 4, 0, 0);  // passed on to the class procedure
  EXPECT_EQ(gSubclassCalls, 1);
  ASSERT_EQ(WindowTest::Only(WM_USER + 4).size(), 1u);
  // The subclass answered this one itself, so the recording procedure never saw it.
  EXPECT_TRUE(WindowTest::Only(WM_USER + 3).empty());
  DestroyWindow(top);
}

TEST(WindowTest, UnknownClassesAndParentsMakeNoWindow) {
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, 0), nullptr);
  WindowTest::RegisterRecordingClass();
  // The class is known here, so the refusal comes from WS_CHILD without a parent.
  EXPECT_EQ(CreateWindowExW(0, L"recordingwindow", L"", WS_CHILD, 0, 0, 1, 1, nullptr, 0), nullptr);
  HWND top = CreateWindowExW(0, L"RECORDINGWINDOW", L"", WS_POPUP, 0, 0, 1, 1, nullptr, 0);
  EXPECT_NE(top, nullptr);  // class names match without case
  // The name comes back as spelled at creation, not as registered.
  EXPECT_EQ(GetClassNameW(top), L"RECORDINGWINDOW");
  DestroyWindow(top);
  EXPECT_EQ(GetClassNameW(top), L"");
}

TEST(WindowTest, TheDesktopWindowAndTheWorkAreaAreTheScreen) {
  const ScreenSize before = GetScreenSize();
  SetScreenSize({1280, 1024});
  RECT desktop{}, client{};
  EXPECT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
  EXPECT_TRUE(GetClientRect(GetDesktopWindow(), &client));
  const RECT area = GetWorkArea();
  // Put back before the checks; the three rectangles are already copies.
  SetScreenSize(before);
  for (const RECT& r : {desktop, client, area}) {
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 1024);
  }
  EXPECT_NE(GetDesktopWindow(), nullptr);
  EXPECT_FALSE(GetWindowRect(GetDesktopWindow(), nullptr));
}

}  // namespace
