#pragma once
#include <cstdint>

#include "platform/threading/event.h"
#include "platform/machine/locale_info.h"
#include "platform/registry/registry.h"
#include "platform/machine/system_info.h"

// The types of the Windows layer's operations (core/windows_layer/windows_layer.h).
// Structures of the window system, fonts, common dialogs, tool help,
// version resources and credentials are declared only: the layer answers
// those operations without reading them.
namespace Windows {

using DWORD = std::uint32_t;
using BOOL = int;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using ATOM = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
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

struct HWND__;
struct HMENU__;
struct HFONT__;
struct HDC__;
using HWND = HWND__*;
using HMENU = HMENU__*;
using HFONT = HFONT__*;
using HDC = HDC__*;

struct WNDCLASSEXW;
struct MSG;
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
inline constexpr DWORD STARTF_USESTDHANDLES = 0x100;
inline constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x400;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;

struct STARTUPINFOW {
  DWORD cb = 0;
  wchar_t* lpReserved = nullptr;
  wchar_t* lpDesktop = nullptr;
  wchar_t* lpTitle = nullptr;
  DWORD dwX = 0, dwY = 0, dwXSize = 0, dwYSize = 0, dwXCountChars = 0, dwYCountChars = 0, dwFillAttribute = 0;
  DWORD dwFlags = 0;
  std::uint16_t wShowWindow = 0;
  std::uint16_t cbReserved2 = 0;
  std::uint8_t* lpReserved2 = nullptr;
  HANDLE hStdInput = nullptr;
  HANDLE hStdOutput = nullptr;
  HANDLE hStdError = nullptr;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;
  HANDLE hThread = nullptr;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

}  // namespace Windows
