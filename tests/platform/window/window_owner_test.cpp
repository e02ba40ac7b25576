// A window served by an object hands its messages to the object while one is
// attached, by either road to the window system, and to the default
// procedure before and after.

#include "platform/window/window_owner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/window_system_connect.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;

// A private message, so that what the system sends while creating or destroying the window is not
// mistaken for it.
constexpr std::uint32_t kProbe = WM_USER + 5;

struct Listener {
  // Adds 100 to wParam, so an answer from the object (7 gives 107) cannot be confused with the 0
  // expected from the default procedure.
  LRESULT Hear(std::uint32_t message, WPARAM wParam, LPARAM) {
    if (message == kProbe) heard.push_back(wParam);
    return message == kProbe ? 100 + static_cast<LRESULT>(wParam) : 0;
  }
  std::vector<WPARAM> heard;
};

// Doubles the member's answer, which shows that this function was on the path: 7 gives 107, then
// 214.
LRESULT HearAsFunction(Listener& listener, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  return listener.Hear(message, wParam, lParam) * 2;
}

enum class Road { kMember, kFunction, kLinked };

// Each road has its own class name, because the procedure belongs to the class and is fixed by the
// template arguments. Returns null if no entry matches.
HWND MakeServedWindow(Road road) {
  const struct {
    Road road;
    const wchar_t* className;
    WNDPROC procedure;
  } classes[] = {
      {Road::kMember, L"ServedByMember", &OwnedWindow::Procedure<Listener, &Listener::Hear>},
      {Road::kFunction, L"ServedByFunction", &OwnedWindow::Procedure<Listener, &HearAsFunction>},
      {Road::kLinked, L"ServedThroughTheLink", &LinkedOwnedWindow::Procedure<Listener, &Listener::Hear>},
  };
  for (const auto& c : classes) {
    if (c.road != road) continue;
    RegisterClassW(c.className, c.procedure);
    return CreateWindowExW(0, c.className, L"", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
  }
  return nullptr;
}

TEST(WindowOwnerTest, MessagesReachTheAttachedObjectOnlyWhileItIsAttached) {
  ConnectWindowSystem();
  const struct {
    const char* name;
    Road road;
    bool attach;
    bool detach;
    LRESULT answer;
    std::vector<WPARAM> heard;
  } cases[] = {
      {"a member function", Road::kMember, true, false, 107, {7}},
      {"a function of the object", Road::kFunction, true, false, 214, {7}},
      {"through the window link", Road::kLinked, true, false, 107, {7}},
      {"none attached yet", Road::kMember, false, false, 0, {}},
      {"detached", Road::kMember, true, true, 0, {}},
      {"detached through the window link", Road::kLinked, true, true, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the window is made and alive until after DestroyWindow, since an attached
    // window still sends it messages while being destroyed.
    Listener listener;
    HWND window = MakeServedWindow(c.road);
    ASSERT_NE(window, nullptr);
    const bool linked = c.road == Road::kLinked;
    if (c.attach) linked ? LinkedOwnedWindow::Attach(window, &listener) : OwnedWindow::Attach(window, &listener);
    if (c.detach) linked ? LinkedOwnedWindow::Detach(window) : OwnedWindow::Detach(window);
    // The listener is expected only if it was attached and not detached again; both OwnerOf
    // variants must agree, whichever of them did the attaching.
    const Listener* expected = c.attach && !c.detach ? &listener : nullptr;
    EXPECT_EQ(OwnedWindow::OwnerOf<Listener>(window), expected);
    EXPECT_EQ(LinkedOwnedWindow::OwnerOf<Listener>(window), expected);
    // Where the window's user data is read directly.
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), reinterpret_cast<std::intptr_t>(expected));
    EXPECT_EQ(SendMessageW(window, kProbe, 7, 0), c.answer);
    // With no object attached this stays empty, so the 0 above did not come from the listener.
    EXPECT_EQ(listener.heard, c.heard);
    DestroyWindow(window);
  }
}

}  // namespace
