#pragma once
#include <chrono>
#include <cstdint>

#include "platform/window/message_loop.h"
#include "platform/window/window.h"

// Runs the calling thread's messages of the window system until a condition
// holds: it waits for each next message (no polling, no sleeping), and a
// timer of a hidden window of its own ends the wait at the bound. For tests
// whose outcome arrives as a posted message (batches relayed to their UI
// thread). The program must link platform_window.
namespace TestSupport {

namespace PumpDetail {
inline Platform::LRESULT BoundWindowProcedure(Platform::HWND window, std::uint32_t message, Platform::WPARAM wParam,
                                              Platform::LPARAM lParam) {
  return Platform::DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace PumpDetail

// True once the condition holds; false when the bound passed first.
template <typename Condition>
bool PumpMessagesUntil(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(30)) {
  if (condition()) return true;
  Platform::RegisterClassW(L"TestPumpBound", &PumpDetail::BoundWindowProcedure);
  const Platform::HWND boundWindow =
      Platform::CreateWindowExW(0, L"TestPumpBound", L"", Platform::Win32::WS_POPUP, 0, 0, 0, 0, nullptr, 0);
  Platform::SetTimer(boundWindow, 1, static_cast<std::uint32_t>(bound.count()));
  bool held = false;
  for (;;) {
    Platform::MSG message;
    if (!Platform::GetMessageW(&message)) {
      Platform::PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
      held = condition();
      break;
    }
    if (message.hwnd == boundWindow && message.message == Platform::Win32::WM_TIMER) {
      held = condition();
      break;
    }
    Platform::DispatchMessageW(message);
    if (condition()) {
      held = true;
      break;
    }
  }
  Platform::DestroyWindow(boundWindow);
  return held;
}

// Runs what is queued now, without waiting.
inline void PumpQueuedMessages() {
  Platform::MSG message;
  while (Platform::PeekMessageW(&message, Platform::Win32::PM_REMOVE)) Platform::DispatchMessageW(message);
}

}  // namespace TestSupport
