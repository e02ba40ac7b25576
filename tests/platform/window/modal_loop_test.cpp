#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "recording_window.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;
using WindowTest::MakeWindow;
using WindowTest::Only;

constexpr std::intptr_t kButtonId = 40;

// Buttons tell their dialog on release; the dialog ends with the button's id.
LRESULT DialogHook(HWND window, std::uint32_t message, WPARAM w, LPARAM, bool& handled) {
  if (message == WM_LBUTTONUP && GetWindowLongPtrW(window, GWLP_ID) != 0) {
    PostMessageW(GetParent(window), WM_COMMAND, static_cast<WPARAM>(GetWindowLongPtrW(window, GWLP_ID)), 0);
    handled = true;
  }
  if (message == WM_COMMAND && w == static_cast<WPARAM>(kButtonId)) {
    EndDialog(window, kButtonId);
    handled = true;
  }
  return 0;
}

TEST(ModalLoopTest, InjectedKeysAndMouseDriveADialogOnItsUiThread) {
  std::promise<HWND> ready;
  std::vector<WindowTest::Received> log;
  std::intptr_t result = 0;
  std::thread ui([&] {
    WindowTest::SetHook(&DialogHook);
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 300, 200});
    // Shown before the input comes: the loop's own show could come too late.
    HWND dialog = MakeWindow(WS_POPUP | WS_VISIBLE, owner, {0, 0, 200, 100});
    HWND first = MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP, dialog, {10, 10, 60, 40}, 0);
    MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP, dialog, {100, 10, 150, 40}, kButtonId);
    SetFocus(first);
    ready.set_value(dialog);
    result = RunModalLoop(dialog);
    EXPECT_TRUE(IsWindowEnabled(owner));  // given back after the loop
    log = WindowTest::Log();
    DestroyWindow(owner);
    DestroyWindow(dialog);
  });
  HWND dialog = ready.get_future().get();
  // Posted input is handled in order, so nothing needs to wait in between.
  ASSERT_TRUE(InjectKeyPress(dialog, VK_TAB));
  ASSERT_TRUE(InjectKeyPress(dialog, VK_RETURN));
  ASSERT_TRUE(InjectMouse(dialog, WM_LBUTTONDOWN, 120, 20));
  ASSERT_TRUE(InjectMouse(dialog, WM_LBUTTONUP, 120, 20));
  ui.join();
  EXPECT_EQ(result, kButtonId);
  std::vector<std::uint32_t> seen;
  for (auto& r : log) {
    if (r.message == WM_SETFOCUS || r.message == WM_COMMAND || r.message == WM_LBUTTONDOWN) seen.push_back(r.message);
  }
  // Focus on the first button, Tab to the second, Enter as IDOK, the press.
  const std::vector<std::uint32_t> expected = {WM_SETFOCUS, WM_SETFOCUS, WM_COMMAND, WM_LBUTTONDOWN, WM_COMMAND};
  EXPECT_EQ(seen, expected);
}

TEST(ModalLoopTest, MouseOnAWindowDisabledByAModalLoopIsDropped) {
  HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  EnableWindow(owner, false);
  EXPECT_FALSE(InjectMouse(owner, WM_LBUTTONDOWN, 5, 5));
  EnableWindow(owner, true);
  EXPECT_TRUE(InjectMouse(owner, WM_LBUTTONDOWN, 5, 5));
  EXPECT_FALSE(InjectMouse(owner, WM_LBUTTONDOWN, 500, 5));
  WindowTest::Pump();
  DestroyWindow(owner);
}

// The worker's question arrives while the UI thread runs a nested loop.
struct Nested {
  HWND owner = nullptr, outer = nullptr, inner = nullptr;
  std::thread worker;
  LRESULT answer = 0;
};
Nested* gNested = nullptr;

LRESULT NestedHook(HWND window, std::uint32_t message, WPARAM, LPARAM, bool& handled) {
  Nested& n = *gNested;
  if (window == n.outer && message == WM_USER + 5) {
    handled = true;
    return RunModalLoop(n.inner);
  }
  if (window == n.inner && message == WM_SHOWWINDOW && !n.worker.joinable()) {
    n.worker = std::thread([&n] { n.answer = SendMessageW(n.owner, WM_USER + 11, 0, 0); });
  }
  if (window == n.owner && message == WM_USER + 11) {
    handled = true;
    EndDialog(n.inner, 7);
    EndDialog(n.outer, 9);
    return 42;
  }
  return 0;
}

TEST(ModalLoopTest, SendMessageFromAWorkerIsAnsweredInsideANestedModalLoop) {
  Nested n;
  gNested = &n;
  WindowTest::SetHook(&NestedHook);
  n.owner = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  n.outer = MakeWindow(WS_POPUP, n.owner, {0, 0, 50, 50});
  n.inner = MakeWindow(WS_POPUP, n.outer, {0, 0, 20, 20});
  PostMessageW(n.outer, WM_USER + 5, 0, 0);
  EXPECT_EQ(RunModalLoop(n.outer), 9);
  ASSERT_TRUE(n.worker.joinable());
  n.worker.join();
  EXPECT_EQ(n.answer, 42);
  EXPECT_TRUE(IsWindowEnabled(n.owner));
  EXPECT_TRUE(IsWindowEnabled(n.outer));
  WindowTest::SetHook(nullptr);
  DestroyWindow(n.owner);
  DestroyWindow(n.outer);
  DestroyWindow(n.inner);
  gNested = nullptr;
}

TEST(ModalLoopTest, QuitEndsTheLoopAndReachesTheOuterLoop) {
  HWND dialog = MakeWindow(WS_POPUP, nullptr, {0, 0, 10, 10});
  PostQuitMessage(3);
  EXPECT_EQ(RunModalLoop(dialog), -1);
  MSG m;
  EXPECT_FALSE(GetMessageW(&m));
  EXPECT_EQ(m.wParam, 3u);
  DestroyWindow(dialog);
}

}  // namespace
