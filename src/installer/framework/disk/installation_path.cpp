#include "installer/framework/disk/installation_path.h"

#include <memory>
#include <vector>

#include "files/paths/file_system_root.h"
#include "files/win32/win32_dir.h"
#include "platform/files/file_io.h"
#include "platform/files/file_names.h"
#include "platform/system/last_error.h"

namespace EnterpriseInstaller {

namespace {

// The longest path the shell's path functions hold, without the NUL.
constexpr std::size_t kMaxPathLength = 260;

// The characters the shell types as invalid or as wildcards.
bool IsPathCharacter(wchar_t c) {
  if (c < 0x20) return false;
  switch (c) {
    case L'"': case L'<': case L'>': case L'|': case L'*': case L'?': return false;
    default: return true;
  }
}

bool IsDriveRoot(const std::wstring& path) {
  const wchar_t letter = path.size() >= 3 ? path[0] : 0;
  return ((letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z')) && path[1] == L':' &&
         path[2] == L'\\';
}

// "X:\" followed by its elements. False for a form that is not a canonical
// drive path: a relative path, a UNC path, "/" separators, "." or ".."
// elements or a last element the system would trim (trailing dots or
// blanks), none of which equal their own fully qualified form.
bool QualifiedDrivePath(const std::wstring& path, std::wstring& qualified) {
  if (!IsDriveRoot(path) || path.find(L'/') != std::wstring::npos) return false;
  std::vector<std::wstring> elements;
  std::size_t start = 3;
  while (start <= path.size()) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring element = path.substr(start, end - start);
    // "." and ".." would make the folder the user reads differ from the one
    // the installation uses.
    if (element == L"." || element == L"..") return false;
    if (!element.empty()) {
      elements.push_back(element);
    } else if (end < path.size()) {
      return false;  // "\\" inside a drive path
    }
    start = end + 1;
  }
  if (!elements.empty() && (elements.back().back() == L'.' || elements.back().back() == L' ')) return false;
  qualified = path.substr(0, 3);
  for (std::size_t i = 0; i < elements.size(); ++i) qualified += (i ? L"\\" : L"") + elements[i];
  return qualified.size() < kMaxPathLength;
}

bool IsFolderOrNothing(const std::wstring& path) {
  const std::uint32_t attributes = Platform::GetFileAttributesW(path.c_str());
  if (attributes == Platform::Win32::INVALID_FILE_ATTRIBUTES) {
    const std::uint32_t error = Platform::GetLastError();
    return error == Platform::Win32::ERROR_FILE_NOT_FOUND || error == Platform::Win32::ERROR_PATH_NOT_FOUND;
  }
  return (attributes & Platform::Win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool DriveExists(wchar_t letter) {
  const std::wstring root{letter, L':', L'\\'};
  const std::uint32_t attributes = Platform::GetFileAttributesW(root.c_str());
  return attributes != Platform::Win32::INVALID_FILE_ATTRIBUTES &&
         (attributes & Platform::Win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileLayerAcceptsFolder(const std::wstring& path) {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  auto* win32 = dynamic_cast<win32_dir*>(root.get());
  std::unique_ptr<rio_dir> dir(win32 ? win32->OpenWin32Dir(path.c_str()) : nullptr);
  return dir != nullptr;
}

}  // namespace

bool IsValidInstallationPath(const std::wstring& path) {
  if (path.empty() || path.size() >= kMaxPathLength) return false;
  for (wchar_t c : path) {
    if (!IsPathCharacter(c)) return false;
  }
  std::wstring qualified;
  if (!QualifiedDrivePath(path, qualified)) return false;
  if (!IsFolderOrNothing(path)) return false;
  if (!DriveExists(qualified[0])) return false;
  return FileLayerAcceptsFolder(path);
}

}  // namespace EnterpriseInstaller
