#pragma once
#include <cstdint>

#include "core/windows_layer/windows_layer_types.h"

// The core library's indirection over the wide-character system functions:
// one process-wide object whose operations each forward to one function with
// the same arguments and result, in the order of the table below.
//
// Where the platform has the facility, the operation forwards to it. Windows
// and messages reach the window system of a program that has one
// (platform/system/window_link.h); without one, and for dialog templates,
// menus, system parameters, the clipboard, fonts and the operations the
// platform has no facility for, they answer 0 with ERROR_CALL_NOT_IMPLEMENTED. Functions that older systems lack are bound
// by name when the process starts; a missing one falls back as its operation
// says, and one without a fallback answers 0 with ERROR_PROC_NOT_FOUND.
namespace Windows {

class LayerNT {
 public:
  virtual ~LayerNT();
  virtual ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
  virtual LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  virtual LONG GetWindowLongW(HWND window, int index);
  virtual LONG SetWindowLongW(HWND window, int index, LONG value);
  virtual LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  virtual HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND parent,
                                          DLGPROC procedure, LPARAM parameter);
  virtual BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove);
  virtual LRESULT DispatchMessageW(const MSG* message);
  virtual UINT RegisterClipboardFormatW(const wchar_t* name);
  virtual int GetClipboardFormatNameW(UINT format, wchar_t* name, int size);
  virtual BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
  virtual HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
  virtual DWORD GetCurrentDirectoryW(DWORD size, wchar_t* buffer);
  virtual BOOL SetCurrentDirectoryW(const wchar_t* path);
  // The security attributes and the template are not used: handles are never
  // inherited and files get their folder's security.
  virtual HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD share, const SECURITY_ATTRIBUTES* security,
                             DWORD disposition, DWORD flags, HANDLE templateFile);
  virtual BOOL AppendMenuW(HMENU menu, UINT flags, std::uintptr_t id, const wchar_t* item);
  virtual BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, std::uintptr_t id, const wchar_t* item);
  // FORMAT_MESSAGE_FROM_SYSTEM with inserts ignored; other sources are not
  // supported.
  virtual DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId,
                               wchar_t* buffer, DWORD size, void* arguments);
  virtual DWORD GetTempPathW(DWORD size, wchar_t* buffer);
  virtual UINT GetTempFileNameW(const wchar_t* path, const wchar_t* prefix, UINT unique, wchar_t* name);
  virtual DWORD GetLogicalDriveStringsW(DWORD size, wchar_t* buffer);
  virtual UINT GetDriveTypeW(const wchar_t* root);
  virtual UINT GetSystemDirectoryW(wchar_t* buffer, UINT size);
  virtual UINT GetWindowsDirectoryW(wchar_t* buffer, UINT size);
  virtual DWORD GetShortPathNameW(const wchar_t* longPath, wchar_t* shortPath, DWORD size);
  // The attributes' descriptor is recorded on the new folder.
  virtual BOOL CreateDirectoryW(const wchar_t* path, const SECURITY_ATTRIBUTES* security);
  virtual BOOL RemoveDirectoryW(const wchar_t* path);
  virtual DWORD GetFileAttributesW(const wchar_t* path);
  virtual BOOL SetFileAttributesW(const wchar_t* path, DWORD attributes);
  virtual BOOL DeleteFileW(const wchar_t* path);
  virtual BOOL CopyFileW(const wchar_t* existing, const wchar_t* target, BOOL failIfExists);
  virtual BOOL MoveFileW(const wchar_t* existing, const wchar_t* target);
  virtual BOOL MoveFileExW(const wchar_t* existing, const wchar_t* target, DWORD flags);
  virtual DWORD GetFullPathNameW(const wchar_t* path, DWORD size, wchar_t* buffer, wchar_t** filePart);
  virtual BOOL SetWindowTextW(HWND window, const wchar_t* text);
  virtual void OutputDebugStringW(const wchar_t* text);
  virtual LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD options, REGSAM desired, HKEY* result);
  virtual LSTATUS RegCreateKeyExW(HKEY key, const wchar_t* subKey, DWORD reserved, wchar_t* className,
                                  DWORD options, REGSAM desired, const SECURITY_ATTRIBUTES* security, HKEY* result,
                                  DWORD* disposition);
  virtual LSTATUS RegEnumKeyExW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* reserved,
                                wchar_t* className, DWORD* classLength, std::uint64_t* lastWriteTime);
  virtual LSTATUS RegEnumValueW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* reserved,
                                DWORD* type, std::uint8_t* data, DWORD* dataSize);
  virtual LSTATUS RegDeleteKeyW(HKEY key, const wchar_t* subKey);
  virtual LSTATUS RegSetValueExW(HKEY key, const wchar_t* name, DWORD reserved, DWORD type, const std::uint8_t* data,
                                 DWORD dataSize);
  virtual LSTATUS RegQueryValueExW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type,
                                   std::uint8_t* data, DWORD* dataSize);
  // One value below key read on one snapshot of the registry: subKey opened,
  // read and closed in one look-up.
  virtual LSTATUS RegGetValueW(HKEY key, const wchar_t* subKey, const wchar_t* value, DWORD flags, DWORD* type,
                               std::uint8_t* data, DWORD* dataSize);
  virtual LSTATUS RegDeleteValueW(HKEY key, const wchar_t* name);
  virtual BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni);
  virtual HFONT CreateFontIndirectW(const LOGFONTW* font);
  virtual BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
  virtual int EnumFontFamiliesExW(HDC dc, LOGFONTW* font, FONTENUMPROCW procedure, LPARAM parameter, DWORD flags);
  virtual DWORD ExpandEnvironmentStringsW(const wchar_t* source, wchar_t* destination, DWORD size);
  virtual BOOL GetOpenFileNameW(OPENFILENAMEW* dialog);
  virtual BOOL GetSaveFileNameW(OPENFILENAMEW* dialog);
  virtual std::int16_t VkKeyScanW(wchar_t character);
  virtual std::int16_t VkKeyScanExW(wchar_t character, void* layout);
  virtual BOOL WinHelpW(HWND window, const wchar_t* file, UINT command, std::uintptr_t data);
  virtual HMODULE LoadLibraryW(const wchar_t* path);
  virtual HMODULE LoadLibraryExW(const wchar_t* path, HANDLE file, DWORD flags);
  // The command line is split by the Windows rules (the application name,
  // when given, is the program); standard handles with STARTF_USESTDHANDLES,
  // an environment block with CREATE_UNICODE_ENVIRONMENT. The process and
  // thread attributes and inheritance are not used; there is no thread handle.
  virtual BOOL CreateProcessW(const wchar_t* application, wchar_t* commandLine,
                              const SECURITY_ATTRIBUTES* processSecurity, const SECURITY_ATTRIBUTES* threadSecurity,
                              BOOL inherit, DWORD flags, void* environment, const wchar_t* directory,
                              STARTUPINFOW* startup, PROCESS_INFORMATION* information);
  // The process was started without startup information: all fields 0.
  virtual void GetStartupInfoW(STARTUPINFOW* startup);
  virtual BOOL GetUserNameW(wchar_t* buffer, DWORD* size);
  virtual BOOL GetComputerNameW(wchar_t* buffer, DWORD* size);
  virtual BOOL SetComputerNameW(const wchar_t* name);
  virtual DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size);
  virtual int GetLocaleInfoW(LCID locale, LCTYPE type, wchar_t* data, int size);
  virtual int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const wchar_t* format, wchar_t* out,
                             int size);
  virtual int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const wchar_t* format, wchar_t* out,
                             int size);
  virtual int GetNumberFormatW(LCID locale, DWORD flags, const wchar_t* value, const NUMBERFMTW* format,
                               wchar_t* out, int size);
  virtual HINSTANCE ShellExecuteW(HWND window, const wchar_t* operation, const wchar_t* file,
                                  const wchar_t* parameters, const wchar_t* directory, int show);
  virtual BOOL ShellExecuteExW(SHELLEXECUTEINFOW* information);
  virtual std::uintptr_t SHGetFileInfoW(const wchar_t* path, DWORD attributes, SHFILEINFOW* information, UINT size,
                                        UINT flags);
  // The list is read as far as its terminator.
  virtual BOOL SHGetPathFromIDListW(const std::uint8_t* list, wchar_t* path);
  virtual BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data);
  virtual BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry);
  virtual BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry);
  virtual BOOL Module32FirstW(HANDLE snapshot, MODULEENTRY32W* entry);
  virtual DWORD GetFileVersionInfoSizeW(const wchar_t* file, DWORD* handle);
  virtual BOOL GetFileVersionInfoW(const wchar_t* file, DWORD handle, DWORD size, void* data);
  virtual BOOL VerQueryValueW(const void* block, const wchar_t* subBlock, void** buffer, UINT* length);
  virtual BOOL CredWriteW(const CREDENTIALW* credential, DWORD flags);
  virtual BOOL CredReadW(const wchar_t* target, DWORD type, DWORD flags, CREDENTIALW** credential);
  virtual BOOL CredDeleteW(const wchar_t* target, DWORD type, DWORD flags);
  virtual void CredFree(void* buffer);
  virtual BOOL CredEnumerateW(const wchar_t* filter, DWORD flags, DWORD* count, CREDENTIALW*** credentials);
  virtual BOOL CredMarshalCredentialW(int type, void* credential, wchar_t** marshaled);
  virtual BOOL CredUnmarshalCredentialW(const wchar_t* marshaled, int* type, void** credential);
  virtual BOOL WriteConsoleW(HANDLE console, const void* buffer, DWORD count, DWORD* written, void* reserved);
  virtual DWORD GetEnvironmentVariableW(const wchar_t* name, wchar_t* buffer, DWORD size);
  virtual BOOL SetEnvironmentVariableW(const wchar_t* name, const wchar_t* value);
  // Late-bound; without the function, RegDeleteKeyW(key, subKey) (the access
  // mask and reserved argument are dropped).
  virtual LSTATUS RegDeleteKeyExW(HKEY key, const wchar_t* subKey, REGSAM desired, DWORD reserved);
  // Late-bound; without the functions, FALSE and nothing changes.
  virtual BOOL Wow64DisableWow64FsRedirection(void** oldValue);
  virtual BOOL Wow64RevertWow64FsRedirection(void* oldValue);
  // Late-bound; without the function, GetSystemInfo.
  virtual void GetNativeSystemInfo(SYSTEM_INFO* info);
};

// The process-wide layer, usable from the end of static initialisation to
// the start of static destruction.
LayerNT* GetLayerNT() noexcept;

// The functions bound by name at start-up; null when the system lacks one.
// Tests clear entries to play a system without them.
struct LateBoundFunctions {
  LSTATUS (*regDeleteKeyEx)(HKEY, const wchar_t*, REGSAM, DWORD) = nullptr;
  BOOL (*wow64DisableFsRedirection)(void**) = nullptr;
  BOOL (*wow64RevertFsRedirection)(void*) = nullptr;
  void (*getNativeSystemInfo)(Platform::SYSTEM_INFO&) = nullptr;
};
LateBoundFunctions& GetLateBoundFunctions() noexcept;

}  // namespace Windows
