#include "platform/window/window_system_connect.h"

#include "platform/system/window_link.h"
#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/shell_open.h"
#include "platform/window/window.h"

namespace Platform {
namespace {

// No taskbar or docked bars: windows may use the whole screen.
ScreenArea WholeScreen() noexcept {
  const ScreenSize screen = GetScreenSize();
  return {0, 0, screen.width, screen.height};
}

const WindowLink::Calls kWindowSystemCalls{
    &RegisterClassW,
    &CreateWindowExW,
    &DestroyWindow,
    &IsWindow,
    &GetWindowThreadId,
    &GetWindowLongPtrW,
    &SetWindowLongPtrW,
    &SetWindowTextW,
    &DefWindowProcW,
    &SendMessageW,
    &PostMessageW,
    &PeekMessageW,
    &DispatchMessageW,
    &ShellExecuteW,
    &WholeScreen,
};

}  // namespace

void ConnectWindowSystem() noexcept { WindowLink::Connect(&kWindowSystemCalls); }

}  // namespace Platform
