// Windows and messages go to the window system when the program has one
// (platform/system/window_link.h), and so does the work area of the system
// parameters; dialog templates, menus, the other system parameters, the
// clipboard, fonts and the common dialogs have no facility here, so those
// operations answer their failure value with ERROR_CALL_NOT_IMPLEMENTED.
#include <map>
#include <mutex>
#include <string>

#include "core/windows_layer/not_implemented.h"
#include "core/windows_layer/windows_layer.h"
#include "platform/threading/thread.h"

namespace Windows {
namespace {

constexpr int kWindowProcedureLongIndex = -4;  // GWLP_WNDPROC
constexpr UINT kPeekRemoveFlag = 0x0001;       // PM_REMOVE
constexpr DWORD kWindowCallInvalidParameter = 87;    // ERROR_INVALID_PARAMETER
constexpr UINT kGetWorkAreaAction = 0x0030;          // SPI_GETWORKAREA

// Class atoms as Win32 hands them out: one per class name (names match
// without case), from 0xC000 up.
ATOM ClassAtomOf(const wchar_t* name) {
  static std::mutex lock;
  static std::map<std::wstring, ATOM> atoms;
  std::wstring key(name);
  for (wchar_t& c : key) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  std::lock_guard hold(lock);
  auto [at, added] = atoms.try_emplace(key, static_cast<ATOM>(0xC000 + atoms.size()));
  return at->second;
}

// Without a window system every window operation answers as one the system
// does not provide.
bool LayerHasNoWindowSystem() {
  if (Platform::WindowLink::IsConnected()) return false;
  Platform::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return true;
}

BOOL FailWindowCall(DWORD error) {
  Platform::SetLastError(error);
  return 0;
}

}  // namespace

ATOM LayerNT::RegisterClassExW(const WNDCLASSEXW* windowClass) {
  if (LayerHasNoWindowSystem()) return 0;
  if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW) ||
      windowClass->lpszClassName == nullptr) {
    return static_cast<ATOM>(FailWindowCall(kWindowCallInvalidParameter));
  }
  if (!Platform::WindowLink::RegisterClassW(windowClass->lpszClassName, windowClass->lpfnWndProc)) {
    return static_cast<ATOM>(FailWindowCall(kWindowCallInvalidParameter));
  }
  return ClassAtomOf(windowClass->lpszClassName);
}

LRESULT LayerNT::DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Platform::WindowLink::DefWindowProcW(window, message, wParam, lParam);
}

// The 32-bit forms: a window procedure does not fit, as on 64-bit Windows;
// other values are cut to their low 32 bits.
LONG LayerNT::GetWindowLongW(HWND window, int index) {
  if (LayerHasNoWindowSystem()) return 0;
  if (index == kWindowProcedureLongIndex) return FailWindowCall(ERROR_INVALID_INDEX);
  return static_cast<LONG>(Platform::WindowLink::GetWindowLongPtrW(window, index));
}

LONG LayerNT::SetWindowLongW(HWND window, int index, LONG value) {
  if (LayerHasNoWindowSystem()) return 0;
  if (index == kWindowProcedureLongIndex) return FailWindowCall(ERROR_INVALID_INDEX);
  return static_cast<LONG>(Platform::WindowLink::SetWindowLongPtrW(window, index, value));
}

LRESULT LayerNT::SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Platform::WindowLink::SendMessageW(window, message, wParam, lParam);
}

// On the window's own thread the message is sent; to another thread it is
// queued and the caller does not wait (posted: it is handled after messages
// posted before it).
BOOL LayerNT::SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LayerHasNoWindowSystem()) return 0;
  if (Platform::WindowLink::IsWindow(window) &&
      Platform::WindowLink::GetWindowThreadId(window) == Platform::GetCurrentThreadId()) {
    Platform::WindowLink::SendMessageW(window, message, wParam, lParam);
    return 1;
  }
  return Platform::WindowLink::PostMessageW(window, message, wParam, lParam) ? 1 : 0;
}

BOOL LayerNT::PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Platform::WindowLink::PostMessageW(window, message, wParam, lParam) ? 1 : 0;
}

HWND LayerNT::CreateDialogIndirectParamW(HINSTANCE, const DLGTEMPLATE*, HWND, DLGPROC, LPARAM) {
  return NotImplemented<HWND>(nullptr);
}

// The window system's queues have no filter: a window or a message range
// is not supported.
BOOL LayerNT::PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  if (LayerHasNoWindowSystem()) return 0;
  if (message == nullptr) return FailWindowCall(kWindowCallInvalidParameter);
  if (window != nullptr || first != 0 || last != 0) return NotImplemented<BOOL>(0);
  return Platform::WindowLink::PeekMessageW(message, remove & kPeekRemoveFlag) ? 1 : 0;
}

LRESULT LayerNT::DispatchMessageW(const MSG* message) {
  if (LayerHasNoWindowSystem() || message == nullptr) return 0;
  return Platform::WindowLink::DispatchMessageW(*message);
}

UINT LayerNT::RegisterClipboardFormatW(const wchar_t*) { return NotImplemented<UINT>(0); }

int LayerNT::GetClipboardFormatNameW(UINT, wchar_t*, int) { return NotImplemented(0); }

BOOL LayerNT::AppendMenuW(HMENU, UINT, std::uintptr_t, const wchar_t*) { return NotImplemented<BOOL>(0); }

BOOL LayerNT::ModifyMenuW(HMENU, UINT, UINT, std::uintptr_t, const wchar_t*) { return NotImplemented<BOOL>(0); }

BOOL LayerNT::SetWindowTextW(HWND window, const wchar_t* text) {
  return Platform::WindowLink::SetWindowTextW(window, text == nullptr ? L"" : text) ? 1 : 0;
}

// Only the work area has a facility (the window system's screen); other
// parameters are not provided.
BOOL LayerNT::SystemParametersInfoW(UINT action, UINT, void* value, UINT) {
  if (action != kGetWorkAreaAction) return NotImplemented<BOOL>(0);
  if (LayerHasNoWindowSystem()) return 0;
  if (value == nullptr) return FailWindowCall(kWindowCallInvalidParameter);
  Platform::ScreenArea area;
  if (!Platform::WindowLink::GetWorkArea(&area)) return 0;
  *static_cast<RECT*>(value) = {area.left, area.top, area.right, area.bottom};
  return 1;
}

HFONT LayerNT::CreateFontIndirectW(const LOGFONTW*) { return NotImplemented<HFONT>(nullptr); }

BOOL LayerNT::GetTextMetricsW(HDC, TEXTMETRICW*) { return NotImplemented<BOOL>(0); }

int LayerNT::EnumFontFamiliesExW(HDC, LOGFONTW*, FONTENUMPROCW, LPARAM, DWORD) { return NotImplemented(0); }

BOOL LayerNT::GetOpenFileNameW(OPENFILENAMEW*) { return NotImplemented<BOOL>(0); }

BOOL LayerNT::GetSaveFileNameW(OPENFILENAMEW*) { return NotImplemented<BOOL>(0); }

std::int16_t LayerNT::VkKeyScanW(wchar_t) { return NotImplemented<std::int16_t>(-1); }

std::int16_t LayerNT::VkKeyScanExW(wchar_t, void*) { return NotImplemented<std::int16_t>(-1); }

BOOL LayerNT::WinHelpW(HWND, const wchar_t*, UINT, std::uintptr_t) { return NotImplemented<BOOL>(0); }

BOOL LayerNT::Shell_NotifyIconW(DWORD, NOTIFYICONDATAW*) { return NotImplemented<BOOL>(0); }

}  // namespace Windows
