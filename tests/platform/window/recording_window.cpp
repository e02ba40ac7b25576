/*
 * Gives window tests a window class whose procedure logs each message before anything answers it.
 * The message then goes to the thread's hook, if one is set, and on to DefWindowProcW unless the
 * hook marks it handled. The log and the hook are thread-local, so a test sees only what arrived
 * on its own thread and has to clear the log and unset the hook itself.
 */
#include "recording_window.h"

#include "platform/window/headless.h"
#include "platform/window/painter.h"

namespace WindowTest {

namespace {
thread_local std::vector<Received> tLog;
thread_local Hook tHook = nullptr;

Platform::LRESULT Procedure(Platform::HWND window, std::uint32_t message, Platform::WPARAM w, Platform::LPARAM l) {
  tLog.push_back({window, message, w, l});
  if (tHook) {
    // Starts false for each message, so a hook that just returns 0 leaves the answer to
    // DefWindowProcW.
    bool handled = false;
    Platform::LRESULT result = tHook(window, message, w, l, handled);
    if (handled) return result;
  }
  return Platform::DefWindowProcW(window, message, w, l);
}
}  // namespace

std::vector<Received>& Log() { return tLog; }
void SetHook(Hook hook) { tHook = hook; }
void RegisterRecordingClass() { Platform::RegisterClassW(L"RecordingWindow", Procedure); }

Platform::HWND MakeWindow(std::uint32_t style, Platform::HWND parent, Platform::RECT rect, std::intptr_t id) {
  RegisterRecordingClass();
  // The rectangle holds edges while the call takes a size: {10, 20, 210, 120} becomes 200 by 100
  // at (10, 20).
  return Platform::CreateWindowExW(0, L"RecordingWindow", L"", style, rect.left, rect.top, rect.right - rect.left,
                                   rect.bottom - rect.top, parent, id);
}

std::vector<Received> Only(std::uint32_t message) {
  std::vector<Received> out;
  for (auto& r : tLog) {
    if (r.message == message) out.push_back(r);
  }
  return out;
}

void Pump() {
  Platform::MSG message;
  while (Platform::PeekMessageW(&message, Platform::Win32::PM_REMOVE)) Platform::DispatchMessageW(message);
}

Platform::LRESULT FillWithUserDataColour(Platform::HWND window, std::uint32_t message, Platform::WPARAM,
                                         Platform::LPARAM, bool& handled) {
  if (message != Platform::Win32::WM_PAINT) return 0;
  handled = true;
  Platform::PaintScope scope(window);
  Platform::RECT client{};
  Platform::GetClientRect(window, &client);
  if (Platform::Painter* painter = scope.GetPainter()) {
    painter->FillRectangle(
        static_cast<std::uint32_t>(Platform::GetWindowLongPtrW(window, Platform::Win32::GWLP_USERDATA)),
        {0, 0, client.right, client.bottom});
  }
  return 0;
}

}  // namespace WindowTest
