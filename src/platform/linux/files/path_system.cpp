/*
 * Answers the Win32 calls for the current, temporary, system and program paths from Linux process
 * state and the emulated environment variables. Host paths are converted to Windows form on the
 * way out and Windows paths to host form on the way in. Most results go through one helper that
 * applies the Win32 buffer convention, while the module name call handles truncation itself. The
 * current directory is that of the Linux process, so a change is seen by all its threads.
 */
#include "platform/files/path_system.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/linux/files/file_share.h"
#include "platform/files/drive_map.h"
#include "platform/machine/environment.h"

namespace Platform {
namespace {

// Copies text with its NUL when it fits; answers as the Win32 path calls do.
std::uint32_t Answer(const std::wstring& text, wchar_t* buffer, std::uint32_t size) {
  // Returns the length without the NUL when the text fits and the needed size with the NUL when it
  // doesn't. For 7 characters, size 8 returns 7 and size 7 returns 8 with the buffer untouched.
  const auto length = static_cast<std::uint32_t>(text.size());
  if (buffer == nullptr || size <= length) return length + 1;
  text.copy(buffer, length);
  buffer[length] = L'\0';
  return length;
}

// Reads an environment variable and expands the %NAME% references in it. A missing, empty or
// unreadable variable gives an empty string.
std::wstring Variable(const wchar_t* name) {
  std::vector<wchar_t> value(1024);
  std::uint32_t length = GetEnvironmentVariable(name, value.data(), static_cast<std::uint32_t>(value.size()));
  // A result that reaches the buffer size is the size needed, so one retry with that size follows.
  // If the value has grown again in between, the check below gives up with an empty string.
  if (length >= value.size()) {
    value.resize(length);
    length = GetEnvironmentVariable(name, value.data(), static_cast<std::uint32_t>(value.size()));
  }
  if (length == 0 || length >= value.size()) return {};
  std::wstring text(value.data(), length);
  // The first call only asks for the size, including the NUL. If it answers 0, the unexpanded text
  // is returned.
  std::vector<wchar_t> expanded(ExpandEnvironmentStrings(text.c_str(), nullptr, 0));
  if (expanded.empty()) return text;
  ExpandEnvironmentStrings(text.c_str(), expanded.data(), static_cast<std::uint32_t>(expanded.size()));
  return expanded.data();
}

}  // namespace

std::uint32_t GetCurrentDirectoryW(std::uint32_t size, wchar_t* buffer) {
  char host[PATH_MAX];
  if (::getcwd(host, sizeof host) == nullptr) {
    Detail::SetLastErrorFromErrno();
    return 0;
  }
  return Answer(HostPathToWindows(host), buffer, size);
}

bool SetCurrentDirectoryW(const wchar_t* path) {
  std::string host;
  if (path == nullptr || !WindowsPathToHost(path, host)) return false;
  if (::chdir(host.c_str()) != 0) {
    SetLastError(errno == ENOENT ? Win32::ERROR_FILE_NOT_FOUND : Detail::Win32FromErrno(errno));
    return false;
  }
  return true;
}

std::string GetProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer));
  // readlink adds no NUL and cuts long targets silently, so a result that fills the buffer counts
  // as truncated and gives an empty string.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(buffer)) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::uint32_t GetModuleFileNameW(const void* module, wchar_t* buffer, std::uint32_t size) {
  const std::string host = GetProgramPath();
  // Only the running program, named by a null module, can be answered.
  if (module != nullptr || host.empty()) {
    SetLastError(module != nullptr ? Win32::ERROR_INVALID_HANDLE : Win32::ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const std::wstring path = HostPathToWindows(host);
  if (size > path.size()) {
    SetLastError(Win32::ERROR_SUCCESS);
    return Answer(path, buffer, size);
  }
  // Too small a buffer gets a cut, terminated path and the return value size, not the needed
  // length. With size 10 and a longer path, 9 characters and the NUL are written and 10 is
  // returned.
  if (buffer != nullptr && size > 0) {
    path.copy(buffer, size - 1);
    buffer[size - 1] = L'\0';
  }
  SetLastError(Win32::ERROR_INSUFFICIENT_BUFFER);
  return size;
}

std::uint32_t GetTempPathW(std::uint32_t size, wchar_t* buffer) {
  std::wstring folder;
  // The first variable that is not empty wins. If its value does not parse as a path, the fallback
  // below is used and the later names are not tried.
  for (const wchar_t* name : {L"TMP", L"TEMP", L"USERPROFILE"}) {
    folder = Variable(name);
    if (!folder.empty()) break;
  }
  WindowsPath parsed;
  if (folder.empty() || !ParseWindowsPath(folder, parsed)) ParseWindowsPath(L"C:\\Windows", parsed);
  folder = parsed.ToString();
  // The result ends in exactly the backslash callers expect before appending a file name; no check
  // is made that the folder exists.
  if (folder.back() != L'\\') folder += L'\\';
  return Answer(folder, buffer, size);
}

std::uint32_t GetSystemDirectoryW(wchar_t* buffer, std::uint32_t size) {
  std::wstring root = Variable(L"SystemRoot");
  if (root.empty()) root = L"C:\\Windows";
  // Drops a trailing backslash so that "C:\\Windows\\" does not lead to a doubled separator before
  // system32.
  if (root.back() == L'\\') root.pop_back();
  return Answer(root + L"\\system32", buffer, size);
}

std::uint32_t GetLongPathNameW(const wchar_t* path, wchar_t* buffer, std::uint32_t size) {
  std::string host;
  struct stat st;
  if (path == nullptr || *path == L'\0') {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!WindowsPathToHost(path, host)) return 0;
  // stat follows symbolic links, so a link whose target is gone fails here. An existing path is
  // handed back as the caller spelled it, with no name expanded.
  if (::stat(host.c_str(), &st) != 0) {
    SetLastError(errno == ENOENT ? Win32::ERROR_FILE_NOT_FOUND : Detail::Win32FromErrno(errno));
    return 0;
  }
  return Answer(path, buffer, size);
}

}  // namespace Platform
