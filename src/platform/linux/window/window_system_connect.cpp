/*
 * Hands WindowLink one constant table of window functions, so calls made through the link reach
 * them once ConnectWindowSystem has run.
 */
#include "platform/window/window_system_connect.h"

#include "platform/system/window_link.h"
#include "platform/window/message_loop.h"
#include "platform/window/shell_open.h"
#include "platform/window/window.h"

namespace Platform {
namespace {

ScreenArea WorkArea() noexcept {
  const RECT area = GetWorkArea();
  return {area.left, area.top, area.right, area.bottom};
}

// Entries are matched by position, so their order must follow WindowLink::Calls. Static storage
// keeps the pointer given to Connect valid.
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
    &WorkArea,
};

}  // namespace

void ConnectWindowSystem() noexcept { WindowLink::Connect(&kWindowSystemCalls); }

}  // namespace Platform
