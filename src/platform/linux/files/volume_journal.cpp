/*
 * Gives each mapped drive a volume GUID name, opens such names as handles and answers journal
 * requests on them. The name is a fixed prefix followed by the drive letter as two hex digits, so
 * no table is needed to get back from name to drive. GetVolumeNameForVolumeMountPointW produces
 * the name with a trailing backslash, while opening takes it without one.
 */
#include "platform/files/volume_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cwctype>
#include <memory>
#include <string>

#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/linux/files/file_handle_object.h"
#include "platform/linux/files/volume_handle.h"
#include "platform/files/volume.h"

namespace Platform {
namespace {

constexpr wchar_t kPrefix[] = L"\\\\?\\Volume{6f726176-6d61-6368-696e-6500000000";
// The array size includes the NUL, hence the subtraction.
constexpr std::size_t kPrefixLength = sizeof kPrefix / sizeof kPrefix[0] - 1;
constexpr std::uint32_t kErrorFilenameExcedRange = 206;

bool Fail(std::uint32_t error) {
  SetLastError(error);
  return false;
}

// The volume name of a drive letter, without the trailing backslash.
std::wstring VolumeName(wchar_t letter) {
  const wchar_t hex[] = L"0123456789abcdef";
  std::wstring name(kPrefix);
  // The letter's code is written as two lowercase hex digits: C is 0x43, so the name ends in
  // "43}".
  name += hex[(letter >> 4) & 0xF];
  name += hex[letter & 0xF];
  name += L'}';
  return name;
}

}  // namespace

namespace Detail {

bool IsVolumeName(std::wstring_view path) noexcept {
  // Checks length, prefix and closing brace but not the two digits in between, which OpenVolume
  // has to verify.
  return path.size() == kPrefixLength + 3 && path.substr(0, kPrefixLength) == kPrefix && path.back() == L'}';
}

// The path must have passed IsVolumeName, since the two digits are read by index without a length
// check.
HANDLE OpenVolume(std::wstring_view path, std::uint32_t access) {
  // Does not reject characters that are no hex digits. The result is only a candidate letter,
  // which the range test and the name comparison below confirm.
  const auto digit = [](wchar_t c) { return c <= L'9' ? c - L'0' : c - L'a' + 10; };
  const auto letter = static_cast<wchar_t>(digit(path[kPrefixLength]) << 4 | digit(path[kPrefixLength + 1]));
  const std::string folder = letter >= L'A' && letter <= L'Z' ? GetDriveFolder(letter) : std::string();
  // Rebuilding the name and comparing it rejects spellings that decode to a valid letter by
  // accident. A drive without a folder fails the same way.
  if (folder.empty() || VolumeName(letter) != path) {
    SetLastError(Win32::ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto object = std::make_shared<FileObject>();
  // The handle holds a descriptor of the drive's host folder, opened for reading whatever access
  // was asked for; the access is only recorded in the object.
  object->fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (object->fd < 0) {
    SetLastError(Win32::ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  object->host = folder;
  object->access = access;
  // Marks the object as a whole volume and not an ordinary folder.
  object->volume = true;
  return InsertHandle(object);
}

bool VolumeIoControl(const FileObject&, std::uint32_t code, std::uint32_t* returned) {
  // No request returns data, so the count is cleared before the error. Known journal codes report
  // an inactive journal, which callers can tell from an unsupported request.
  if (returned != nullptr) *returned = 0;
  switch (code) {
    case Win32::FSCTL_QUERY_USN_JOURNAL:
    case Win32::FSCTL_READ_USN_JOURNAL:
    case Win32::FSCTL_ENUM_USN_DATA:
      return Fail(Win32::ERROR_JOURNAL_NOT_ACTIVE);
    default:
      return Fail(Win32::ERROR_INVALID_FUNCTION);
  }
}

}  // namespace Detail

bool GetVolumeNameForVolumeMountPointW(const wchar_t* mountPoint, wchar_t* buffer, std::uint32_t size) {
  if (mountPoint == nullptr || buffer == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  std::wstring path(mountPoint);
  // "\\\\?\\C:\\" is reduced to "C:\\", so both forms pass the drive root test. Folders and roots
  // without the backslash do not.
  if (path.compare(0, 4, L"\\\\?\\") == 0) path.erase(0, 4);
  const bool driveRoot = path.size() == 3 && std::iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
  if (!driveRoot) return Fail(Win32::ERROR_NOT_A_REPARSE_POINT);
  const auto letter = static_cast<wchar_t>(std::towupper(path[0]));
  if (GetDriveFolder(letter).empty()) return Fail(Win32::ERROR_FILE_NOT_FOUND);
  const std::wstring name = VolumeName(letter) + L"\\";
  // Room for the NUL is required; a name that does not fit leaves the buffer untouched.
  if (size <= name.size()) return Fail(kErrorFilenameExcedRange);
  name.copy(buffer, name.size());
  buffer[name.size()] = L'\0';
  SetLastError(Win32::ERROR_SUCCESS);
  return true;
}

}  // namespace Platform
