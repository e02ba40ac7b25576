/*
 * Declares the Win32 vocabulary that the Windows layer's signatures need. Types the platform code
 * already has are aliases of its own, so those values pass to it without conversion. Structures
 * defined here keep Win32's field names and have default values, so a fresh one is blank. A caller
 * passes a pointer to such a structure, and the operation reads or fills the fields it supports.
 */
#pragma once
#include <cstdint>

#include "platform/threading/event.h"
#include "platform/machine/locale_info.h"
#include "platform/registry/registry.h"
#include "platform/machine/system_info.h"
#include "platform/system/window_link.h"

// The types of the Windows layer's operations (core/windows_layer/windows_layer.h).
// Windows and messages are the window system's own types; structures of
// dialog templates, fonts, common dialogs, tool help, version resources and
// credentials are declared only: the layer answers those operations without
// reading them.
namespace Windows {

using DWORD = std::uint32_t;
using BOOL = int;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using ATOM = std::uint16_t;
using WPARAM = Platform::WPARAM;
using LPARAM = Platform::LPARAM;
using LRESULT = Platform::LRESULT;
using LCID = Platform::LCID;
using LCTYPE = Platform::LCTYPE;
using HANDLE = Platform::HANDLE;
using HMODULE = void*;  // as Platform::HMODULE
using HINSTANCE = void*;
using HKEY = Platform::HKEY;
using LSTATUS = Platform::LSTATUS;
using REGSAM = Platform::REGSAM;
using SECURITY_ATTRIBUTES = Platform::SECURITY_ATTRIBUTES;
using SYSTEM_INFO = Platform::SYSTEM_INFO;
using SYSTEMTIME = Platform::SystemTime;

// Incomplete tag types give each of these handles its own pointer type, so the compiler refuses an
// HMENU where an HFONT is expected. HINSTANCE and HMODULE are both void* and get no such check.
struct HMENU__;
struct HFONT__;
struct HDC__;
struct HICON__;
struct HCURSOR__;
struct HBRUSH__;
using HWND = Platform::HWND;
using WNDPROC = Platform::WNDPROC;
using MSG = Platform::MSG;
using HMENU = HMENU__*;
using HFONT = HFONT__*;
using HDC = HDC__*;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HBRUSH = HBRUSH__*;

struct DLGTEMPLATE;
struct LOGFONTW;
struct TEXTMETRICW;
struct OPENFILENAMEW;
struct WIN32_FIND_DATAW;
struct SHFILEINFOW;
struct NOTIFYICONDATAW;
struct PROCESSENTRY32W;
struct MODULEENTRY32W;
struct CREDENTIALW;
struct SHELLEXECUTEINFOW;
struct NUMBERFMTW;

using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using FONTENUMPROCW = int (*)(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM);

inline constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
// The answer of GetWindowLongW and SetWindowLongW for index -4, the window procedure.
inline constexpr DWORD ERROR_INVALID_INDEX = 1413;
inline constexpr DWORD STARTF_USESTDHANDLES = 0x100;
inline constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x400;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;

// A window class as RegisterClassExW takes it (80 bytes, Win32's layout).
struct RECT {
  // SystemParametersInfoW fills these four by position, so their order must not change.
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

struct WNDCLASSEXW {
  // RegisterClassExW refuses any other size. With 8-byte pointers the fields up to hInstance take
  // 32 bytes and the six pointers after it 48, which makes 80.
  UINT cbSize = sizeof(WNDCLASSEXW);
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  const wchar_t* lpszMenuName = nullptr;
  const wchar_t* lpszClassName = nullptr;
  HICON hIconSm = nullptr;
};

struct STARTUPINFOW {
  DWORD cb = 0;
  wchar_t* lpReserved = nullptr;
  wchar_t* lpDesktop = nullptr;
  wchar_t* lpTitle = nullptr;
  DWORD dwX = 0, dwY = 0, dwXSize = 0, dwYSize = 0, dwXCountChars = 0, dwYCountChars = 0, dwFillAttribute = 0;
  // CreateProcessW looks at the three standard handles only when this contains
  // STARTF_USESTDHANDLES.
  DWORD dwFlags = 0;
  std::uint16_t wShowWindow = 0;
  std::uint16_t cbReserved2 = 0;
  std::uint8_t* lpReserved2 = nullptr;
  HANDLE hStdInput = nullptr;
  HANDLE hStdOutput = nullptr;
  HANDLE hStdError = nullptr;
};

struct PROCESS_INFORMATION {
  // CreateProcessW sets the four fields by position, so their order matters. The caller owns this
  // handle and must close it.
  HANDLE hProcess = nullptr;
  HANDLE hThread = nullptr;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

}  // namespace Windows
