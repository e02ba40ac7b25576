// The window system, menus, dialogs, the clipboard and fonts: none exists
// yet, so each operation answers its failure value with
// ERROR_CALL_NOT_IMPLEMENTED.
#include "core/windows_layer/windows_layer.h"

#include "core/windows_layer/not_implemented.h"

namespace Windows {

ATOM LayerNT::RegisterClassExW(const WNDCLASSEXW*) { return NotImplemented<ATOM>(0); }

LRESULT LayerNT::DefWindowProcW(HWND, UINT, WPARAM, LPARAM) { return NotImplemented<LRESULT>(0); }

LONG LayerNT::GetWindowLongW(HWND, int) { return NotImplemented<LONG>(0); }

LONG LayerNT::SetWindowLongW(HWND, int, LONG) { return NotImplemented<LONG>(0); }

LRESULT LayerNT::SendMessageW(HWND, UINT, WPARAM, LPARAM) { return NotImplemented<LRESULT>(0); }

BOOL LayerNT::SendNotifyMessageW(HWND, UINT, WPARAM, LPARAM) { return NotImplemented<BOOL>(0); }

BOOL LayerNT::PostMessageW(HWND, UINT, WPARAM, LPARAM) { return NotImplemented<BOOL>(0); }

HWND LayerNT::CreateDialogIndirectParamW(HINSTANCE, const DLGTEMPLATE*, HWND, DLGPROC, LPARAM) {
  return NotImplemented<HWND>(nullptr);
}

BOOL LayerNT::PeekMessageW(MSG*, HWND, UINT, UINT, UINT) { return NotImplemented<BOOL>(0); }

LRESULT LayerNT::DispatchMessageW(const MSG*) { return NotImplemented<LRESULT>(0); }

UINT LayerNT::RegisterClipboardFormatW(const wchar_t*) { return NotImplemented<UINT>(0); }

int LayerNT::GetClipboardFormatNameW(UINT, wchar_t*, int) { return NotImplemented(0); }

BOOL LayerNT::AppendMenuW(HMENU, UINT, std::uintptr_t, const wchar_t*) { return NotImplemented<BOOL>(0); }

BOOL LayerNT::ModifyMenuW(HMENU, UINT, UINT, std::uintptr_t, const wchar_t*) { return NotImplemented<BOOL>(0); }

BOOL LayerNT::SetWindowTextW(HWND, const wchar_t*) { return NotImplemented<BOOL>(0); }

BOOL LayerNT::SystemParametersInfoW(UINT, UINT, void*, UINT) { return NotImplemented<BOOL>(0); }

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
