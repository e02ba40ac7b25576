/*
 * Forwards window, message and shell calls to a table of functions that another part of the
 * program connects at run time. Each forwarder fetches the table once through a shared helper and
 * either calls the matching entry or returns false, null or 0 with the last error set. Until a
 * table is connected, and again after a null one is, every forwarder therefore fails in this way.
 * Arguments and results pass through unchanged.
 */
#include "platform/system/window_link.h"

#include <atomic>

#include "platform/system/last_error.h"

namespace Platform::WindowLink {
namespace {

constexpr std::uint32_t kCallNotImplemented = 120;  // ERROR_CALL_NOT_IMPLEMENTED

// Holds only a pointer, so the connected table has to outlive every call that may still use it.
std::atomic<const Calls*> connected{nullptr};

// The connected table, or null with the unconnected answer's last error set.
const Calls* Linked() noexcept {
  // Pairs with the release store in Connect: a thread that sees the pointer also sees the entries
  // filled in before it was published.
  const Calls* calls = connected.load(std::memory_order_acquire);
  if (calls == nullptr) SetLastError(kCallNotImplemented);
  return calls;
}

}  // namespace

// Fill the table completely before this call; other threads may use it at once. Null disconnects.
void Connect(const Calls* calls) noexcept { connected.store(calls, std::memory_order_release); }

// Reads the pointer directly rather than through the helper, so that asking leaves the last error
// alone.
bool IsConnected() noexcept { return connected.load(std::memory_order_acquire) != nullptr; }

bool RegisterClassW(std::wstring_view className, WNDPROC procedure) noexcept {
  // One load serves both the test and the call, so a disconnect in between cannot turn the pointer
  // null. The other forwarders follow the same pattern.
  const Calls* calls = Linked();
  return calls != nullptr && calls->registerClass(className, procedure);
}

HWND CreateWindowExW(std::uint32_t exStyle, std::wstring_view className, std::wstring_view title,
                     std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     HWND parent, std::intptr_t id) noexcept {
  const Calls* calls = Linked();
  return calls == nullptr ? nullptr
                          : calls->createWindow(exStyle, className, title, style, x, y, width, height, parent, id);
}

bool DestroyWindow(HWND window) noexcept {
  const Calls* calls = Linked();
  return calls != nullptr && calls->destroyWindow(window);
}

bool IsWindow(HWND window) noexcept {
  const Calls* calls = Linked();
  return calls != nullptr && calls->isWindow(window);
}

std::uint32_t GetWindowThreadId(HWND window) noexcept {
  const Calls* calls = Linked();
  return calls == nullptr ? 0 : calls->windowThreadId(window);
}

std::intptr_t GetWindowLongPtrW(HWND window, int index) noexcept {
  const Calls* calls = Linked();
  // Zero can also be a genuine result, so only the last error tells the two apart.
  return calls == nullptr ? 0 : calls->getWindowLongPtr(window, index);
}

std::intptr_t SetWindowLongPtrW(HWND window, int index, std::intptr_t value) noexcept {
  const Calls* calls = Linked();
  return calls == nullptr ? 0 : calls->setWindowLongPtr(window, index, value);
}

bool SetWindowTextW(HWND window, std::wstring_view text) noexcept {
  const Calls* calls = Linked();
  return calls != nullptr && calls->setWindowText(window, text);
}

LRESULT DefWindowProcW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  const Calls* calls = Linked();
  return calls == nullptr ? 0 : calls->defWindowProc(window, message, wParam, lParam);
}

LRESULT SendMessageW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  const Calls* calls = Linked();
  return calls == nullptr ? 0 : calls->sendMessage(window, message, wParam, lParam);
}

bool PostMessageW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) noexcept {
  const Calls* calls = Linked();
  return calls != nullptr && calls->postMessage(window, message, wParam, lParam);
}

bool PeekMessageW(MSG* message, std::uint32_t removeFlags) {
  const Calls* calls = Linked();
  // False stands for an empty queue as well as for no table, so a loop that drains messages ends
  // in both cases.
  return calls != nullptr && calls->peekMessage(message, removeFlags);
}

LRESULT DispatchMessageW(const MSG& message) {
  const Calls* calls = Linked();
  return calls == nullptr ? 0 : calls->dispatchMessage(message);
}

std::intptr_t ShellExecuteW(HWND owner, const std::wstring& verb, const std::wstring& file,
                            const std::wstring& parameters, const std::wstring& directory, int show) {
  const Calls* calls = Linked();
  // ShellExecute reports success with values above 32, so 0 reads as a failure.
  return calls == nullptr ? 0 : calls->shellExecute(owner, verb, file, parameters, directory, show);
}

bool GetWorkArea(ScreenArea* area) noexcept {
  const Calls* calls = Linked();
  // Leaves the caller's area untouched.
  if (calls == nullptr) return false;
  *area = calls->workArea();
  return true;
}

}  // namespace Platform::WindowLink
