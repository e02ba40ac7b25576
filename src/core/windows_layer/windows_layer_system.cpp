// The Windows layer: messages, processes, accounts, locale formatting,
// environment, console and the shell, and the late-bound families the
// emulated system does not have (tool help, version resources, credentials,
// the shell's file information).
#include "core/windows_layer/windows_layer.h"

#include "core/windows_layer/not_implemented.h"
#include "core/process/child_process_command_line.h"
#include "core/strings/text_conversion.h"
#include "platform/security/accounts.h"
#include "platform/process/debug_output.h"
#include "platform/machine/environment.h"
#include "platform/system/format_message.h"
#include "platform/system/last_error.h"
#include "platform/system/window_link.h"
#include "platform/files/path_system.h"
#include "platform/process/process.h"
#include "platform/shell/shell.h"

#include <cwchar>
#include <string>
#include <vector>

namespace Windows {
namespace {

// ERROR_PROC_NOT_FOUND: the function was not found when the process started.
constexpr DWORD kProcNotFound = 127;

// Whatever its arguments, an operation answered through here only records error 127 and returns
// the failure value it chose. Its output parameters stay untouched, so callers must look at the
// result before reading them.
template <typename Result>
Result NotBound(Result failure) {
  Platform::SetLastError(kProcNotFound);
  return failure;
}

// A text into a caller's buffer of `*size` characters: TRUE with the length
// (NUL included), or FALSE with the size needed and `error`.
BOOL CopyOut(const std::wstring& text, wchar_t* buffer, DWORD* size, DWORD error) {
  // The count includes the NUL: "bob" needs 4, so a buffer of 3 fails and `*size` becomes 4. A
  // null buffer always fails this way, which lets a caller ask for the size first.
  const auto needed = static_cast<DWORD>(text.size() + 1);
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    Platform::SetLastError(error);
    return 0;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
  *size = needed;
  return 1;
}

// Without startup data or STARTF_USESTDHANDLES the handle means nothing and the default stream is
// returned. With the flag set, a null handle is an explicit choice of the null stream, which is a
// different answer from the default.
Platform::ProcessStream StreamOf(const STARTUPINFOW* startup, HANDLE handle) {
  if (startup == nullptr || (startup->dwFlags & STARTF_USESTDHANDLES) == 0) return {};
  if (handle == nullptr) return {Platform::StreamSource::Null, nullptr};
  return {Platform::StreamSource::Handle, handle};
}

}  // namespace

// Handles system messages only: source, language and arguments are ignored. The result is the
// length without the NUL, or 0 on failure.
DWORD LayerNT::FormatMessageW(DWORD flags, const void*, DWORD messageId, DWORD, wchar_t* buffer, DWORD size,
                              void*) {
  std::wstring text;
  // Both flags are required, so 0x1200 passes and 0x1000 alone fails. The argument list is never
  // read, so there would be nothing to put into a message's inserts.
  if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (flags & FORMAT_MESSAGE_IGNORE_INSERTS) == 0) {
    Platform::SetLastError(Platform::Win32::ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!Platform::FormatSystemMessage(messageId, false, text)) return 0;
  // `size` counts the NUL too, so equality fails: a text of 10 characters needs a size of at least
  // 11.
  if (buffer == nullptr || size <= text.size()) {
    Platform::SetLastError(Platform::Win32::ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
  return static_cast<DWORD>(text.size());
}

void LayerNT::OutputDebugStringW(const wchar_t* text) {
  if (text != nullptr) Platform::OutputDebugStringA(Common::WideToUtf8String(text).c_str());
}

// Gathers the Win32 arguments into one ProcessStartup. Security attributes, the inherit flag and
// creation flags other than CREATE_UNICODE_ENVIRONMENT are not used; of `startup`, only dwFlags
// and the three standard handles are read.
BOOL LayerNT::CreateProcessW(const wchar_t* application, wchar_t* commandLine, const SECURITY_ATTRIBUTES*,
                             const SECURITY_ATTRIBUTES*, BOOL, DWORD flags, void* environment,
                             const wchar_t* directory, STARTUPINFOW* startup, PROCESS_INFORMATION* information) {
  Platform::ProcessStartup start;
  // A command line that cannot be split is reported by an exception, which is turned into FALSE
  // and a last error because callers of this interface expect no Common::Error.
  try {
    if (commandLine != nullptr) start.arguments = ChildProcess::SplitCommandLine(commandLine);
  } catch (const Common::Error&) {
    Platform::SetLastError(Platform::Win32::ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The application replaces argument 0 and keeps the rest: C:\b.exe with arguments {a, -x} gives
  // {C:\b.exe, -x}. An empty list gets a slot first, since front() on an empty vector is
  // undefined.
  if (application != nullptr) {
    if (start.arguments.empty()) start.arguments.emplace_back();
    start.arguments.front() = application;
  }
  if (directory != nullptr) start.workingDirectory = directory;
  // The walk goes in wide characters, so the flag must say the block is wide. Entries A=1 and B=2
  // give 8 characters, each entry keeping its own NUL; the block's closing NUL is not copied.
  if (environment != nullptr && (flags & CREATE_UNICODE_ENVIRONMENT) != 0) {
    // The block ends with an empty string.
    for (const wchar_t* entry = static_cast<const wchar_t*>(environment); *entry != L'\0';
         entry += std::wcslen(entry) + 1) {
      start.environment.append(entry);
      start.environment.push_back(L'\0');
    }
  }
  if (startup != nullptr) {
    start.input = StreamOf(startup, startup->hStdInput);
    start.output = StreamOf(startup, startup->hStdOutput);
    start.error = StreamOf(startup, startup->hStdError);
  }
  std::uint32_t id = 0;
  const HANDLE process = Platform::CreateProcess(start, id);
  if (process == nullptr) return 0;
  if (information != nullptr) {
    *information = PROCESS_INFORMATION{process, nullptr, id, 0};
  } else {
    // With no `information` nobody else could close the process handle, so it is closed here.
    // Otherwise the handle passes to the caller, with a null thread handle and thread id 0.
    Platform::CloseHandle(process);
  }
  return 1;
}

// Reports a blank start: everything but cb is zero, so STARTF_USESTDHANDLES is clear. `startup`
// must not be null.
void LayerNT::GetStartupInfoW(STARTUPINFOW* startup) {
  *startup = STARTUPINFOW{};
  startup->cb = sizeof(STARTUPINFOW);
}

// `*size` is the capacity on entry and the length with its NUL afterwards, even when the buffer is
// too small; it is unchanged if the name cannot be fetched.
BOOL LayerNT::GetUserNameW(wchar_t* buffer, DWORD* size) {
  std::wstring name;
  if (!Platform::GetUserName(name)) return 0;
  return CopyOut(name, buffer, size, Platform::Win32::ERROR_INSUFFICIENT_BUFFER);
}

BOOL LayerNT::GetComputerNameW(wchar_t* buffer, DWORD* size) { return Platform::GetComputerName(buffer, size); }

BOOL LayerNT::SetComputerNameW(const wchar_t*) { return NotImplemented<BOOL>(0); }

int LayerNT::GetLocaleInfoW(LCID locale, LCTYPE type, wchar_t* data, int size) {
  return Platform::GetLocaleInfo(locale, type, data, size);
}

int LayerNT::GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const wchar_t* format, wchar_t* out,
                            int size) {
  return Platform::GetTimeFormat(locale, flags, time, format, out, size);
}

int LayerNT::GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const wchar_t* format, wchar_t* out,
                            int size) {
  return Platform::GetDateFormat(locale, flags, time, format, out, size);
}

int LayerNT::GetNumberFormatW(LCID, DWORD, const wchar_t*, const NUMBERFMTW*, wchar_t*, int) {
  return NotImplemented(0);
}

// Handed to the program's shell-open service (platform/window/shell_open.h):
// above 32 when opened, 31 when the program has no opener; without a window
// system, null with ERROR_CALL_NOT_IMPLEMENTED. Null texts are empty ones.
HINSTANCE LayerNT::ShellExecuteW(HWND window, const wchar_t* operation, const wchar_t* file,
                                 const wchar_t* parameters, const wchar_t* directory, int show) {
  auto text = [](const wchar_t* value) { return std::wstring(value == nullptr ? L"" : value); };
  const std::intptr_t answer = Platform::WindowLink::ShellExecuteW(window, text(operation), text(file),
                                                                  text(parameters), text(directory), show);
  // The answer is a number carried in a pointer type, to be compared with 32 and never
  // dereferenced.
  return reinterpret_cast<HINSTANCE>(answer);
}

BOOL LayerNT::ShellExecuteExW(SHELLEXECUTEINFOW*) { return NotImplemented<BOOL>(0); }

std::uintptr_t LayerNT::SHGetFileInfoW(const wchar_t*, DWORD, SHFILEINFOW*, UINT, UINT) {
  return NotBound<std::uintptr_t>(0);
}

// No buffer size is passed, so `path` must have room for 260 characters.
BOOL LayerNT::SHGetPathFromIDListW(const std::uint8_t* list, wchar_t* path) {
  if (list == nullptr || path == nullptr) return NotBound<BOOL>(0);
  // The list's own size bounds the read; a malformed list names nothing.
  const std::uint32_t size = Platform::ILGetSize(list, 0x10000);
  std::wstring text;
  // The limit includes the NUL, so 259 characters is the longest path accepted. The size is tested
  // first, so an empty list is never copied or looked up.
  if (size == 0 || !Platform::SHGetPathFromIDListW(Platform::ItemIdList(list, list + size), text) ||
      text.size() >= 260) {
    path[0] = L'\0';
    return 0;
  }
  text.copy(path, text.size());
  path[text.size()] = L'\0';
  return 1;
}

BOOL LayerNT::Process32FirstW(HANDLE, PROCESSENTRY32W*) { return NotBound<BOOL>(0); }

BOOL LayerNT::Process32NextW(HANDLE, PROCESSENTRY32W*) { return NotBound<BOOL>(0); }

BOOL LayerNT::Module32FirstW(HANDLE, MODULEENTRY32W*) { return NotBound<BOOL>(0); }

DWORD LayerNT::GetFileVersionInfoSizeW(const wchar_t*, DWORD*) { return NotBound<DWORD>(0); }

BOOL LayerNT::GetFileVersionInfoW(const wchar_t*, DWORD, DWORD, void*) { return NotBound<BOOL>(0); }

BOOL LayerNT::VerQueryValueW(const void*, const wchar_t*, void**, UINT*) { return NotBound<BOOL>(0); }

BOOL LayerNT::CredWriteW(const CREDENTIALW*, DWORD) { return NotBound<BOOL>(0); }

BOOL LayerNT::CredReadW(const wchar_t*, DWORD, DWORD, CREDENTIALW**) { return NotBound<BOOL>(0); }

BOOL LayerNT::CredDeleteW(const wchar_t*, DWORD, DWORD) { return NotBound<BOOL>(0); }

// There is no result to return, so the template's value is dropped and only the last error
// changes.
void LayerNT::CredFree(void*) { NotBound<BOOL>(0); }

BOOL LayerNT::CredEnumerateW(const wchar_t*, DWORD, DWORD*, CREDENTIALW***) { return NotBound<BOOL>(0); }

BOOL LayerNT::CredMarshalCredentialW(int, void*, wchar_t**) { return NotBound<BOOL>(0); }

BOOL LayerNT::CredUnmarshalCredentialW(const wchar_t*, int*, void**) { return NotBound<BOOL>(0); }

BOOL LayerNT::WriteConsoleW(HANDLE, const void*, DWORD, DWORD*, void*) { return NotImplemented<BOOL>(0); }

DWORD LayerNT::GetEnvironmentVariableW(const wchar_t* name, wchar_t* buffer, DWORD size) {
  return Platform::GetEnvironmentVariable(name, buffer, size);
}

BOOL LayerNT::SetEnvironmentVariableW(const wchar_t* name, const wchar_t* value) {
  return Platform::SetEnvironmentVariable(name, value);
}

}  // namespace Windows
