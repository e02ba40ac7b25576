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
  // Focus on the first button, Tab to the second, Enter as IDOK, the press,
  // then the owner, active again, takes the focus.
  const std::vector<std::uint32_t> expected = {WM_SETFOCUS,    WM_SETFOCUS, WM_COMMAND,
                                               WM_LBUTTONDOWN, WM_COMMAND,  WM_SETFOCUS};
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

// An owner with two controls, the second focused; a dialog over it (owned
// by it, or by a layer over it that never has the focus, as the wizard's
// dimming layer) whose button has the focus while it runs; Escape ends it.
struct FocusScene {
  HWND owner = nullptr, first = nullptr, second = nullptr, layer = nullptr, dialog = nullptr, button = nullptr;
  // Done by the dialog's end before EndDialog; none when null.
  void (*atEnd)(FocusScene&) = nullptr;
};
FocusScene* gFocusScene = nullptr;

LRESULT FocusSceneHook(HWND window, std::uint32_t message, WPARAM w, LPARAM, bool& handled) {
  FocusScene& scene = *gFocusScene;
  if (window == scene.dialog && message == WM_COMMAND && w == static_cast<WPARAM>(IDCANCEL)) {
    if (scene.atEnd) scene.atEnd(scene);
    EndDialog(window, IDCANCEL);
    handled = true;
  }
  return 0;
}

TEST(ModalLoopTest, TheOwnerGetsItsFocusBackWhenTheDialogEnds) {
  struct Case {
    const char* name;
    bool overLayer;  // the layer is hidden after the loop and the owner made active
    void (*meanwhile)(FocusScene&);  // before the dialog ends
    void (*atEnd)(FocusScene&);
    HWND FocusScene::*expected;  // after the dialog is gone
  };
  const Case cases[] = {
      {"the owner's control that had it", false, nullptr, nullptr, &FocusScene::second},
      {"over a layer, once the owner is active again", true, nullptr, nullptr, &FocusScene::second},
      {"the owner itself for a control hidden meanwhile", false, [](FocusScene& s) { ShowWindow(s.second, SW_HIDE); },
       nullptr, &FocusScene::owner},
      {"the owner itself for a control disabled meanwhile", false,
       [](FocusScene& s) { EnableWindow(s.second, false); }, nullptr, &FocusScene::owner},
      {"the owner itself for a control destroyed meanwhile", false, [](FocusScene& s) { DestroyWindow(s.second); },
       nullptr, &FocusScene::owner},
      {"where the dialog's end put it", false, nullptr, [](FocusScene& s) { SetFocus(s.first); }, &FocusScene::first},
  };
  WindowTest::SetHook(&FocusSceneHook);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FocusScene scene;
    gFocusScene = &scene;
    scene.owner = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 300, 200});
    scene.first = MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP, scene.owner, {10, 10, 60, 40}, 1);
    scene.second = MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP, scene.owner, {70, 10, 120, 40}, 2);
    SetFocus(scene.second);
    if (c.overLayer) scene.layer = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 300, 200});
    scene.dialog = MakeWindow(WS_POPUP, c.overLayer ? scene.layer : scene.owner, {50, 50, 250, 150});
    scene.button = MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP, scene.dialog, {10, 10, 60, 40}, 3);
    SetFocus(scene.button);
    scene.atEnd = c.atEnd;
    if (c.meanwhile) c.meanwhile(scene);
    ASSERT_TRUE(InjectKeyPress(scene.dialog, VK_ESCAPE));
    EXPECT_EQ(RunModalLoop(scene.dialog), IDCANCEL);
    DestroyWindow(scene.dialog);
    if (scene.layer) {
      EXPECT_EQ(GetFocus(), scene.layer);  // the dialog's owner is active
      ShowWindow(scene.layer, SW_HIDE);
      EXPECT_TRUE(SetForegroundWindow(scene.owner));
      DestroyWindow(scene.layer);
    }
    EXPECT_EQ(GetFocus(), scene.*c.expected);
    DestroyWindow(scene.owner);
    WindowTest::Pump();
  }
  WindowTest::SetHook(nullptr);
  gFocusScene = nullptr;
}

TEST(ModalLoopTest, NestedDialogsGiveTheFocusBackOneAfterTheOther) {
  FocusScene outer;
  FocusScene inner;
  gFocusScene = &inner;
  WindowTest::SetHook(&FocusSceneHook);
  HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 300, 200});
  HWND control = MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP, owner, {10, 10, 60, 40}, 1);
  SetFocus(control);
  outer.dialog = MakeWindow(WS_POPUP | WS_VISIBLE, owner, {20, 20, 280, 180});
  HWND outerButton = MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP, outer.dialog, {10, 10, 60, 40}, 2);
  SetFocus(outerButton);
  inner.dialog = MakeWindow(WS_POPUP, outer.dialog, {40, 40, 260, 160});
  SetFocus(MakeWindow(WS_CHILD | WS_VISIBLE | WS_TABSTOP, inner.dialog, {10, 10, 60, 40}, 3));
  ASSERT_TRUE(InjectKeyPress(inner.dialog, VK_ESCAPE));
  EXPECT_EQ(RunModalLoop(inner.dialog), IDCANCEL);
  DestroyWindow(inner.dialog);
  EXPECT_EQ(GetFocus(), outerButton);
  gFocusScene = &outer;
  // Posted, not typed: without the focus back, a key would go nowhere.
  ASSERT_TRUE(PostMessageW(outer.dialog, WM_COMMAND, IDCANCEL, 0));
  EXPECT_EQ(RunModalLoop(outer.dialog), IDCANCEL);
  DestroyWindow(outer.dialog);
  EXPECT_EQ(GetFocus(), control);
  DestroyWindow(owner);
  WindowTest::Pump();
  WindowTest::SetHook(nullptr);
  gFocusScene = nullptr;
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
