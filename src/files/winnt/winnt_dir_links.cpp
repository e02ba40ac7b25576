// winnt_dir: links and reparse points (junctions, hard links, resolving
// links to their final paths).
#include "files/winnt/winnt_dir.h"

#include "files/paths/path_names.h"
#include "files/paths/the_identifier.h"
#include "files/winnt/winnt_dir_errors.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"
#include "platform/system/last_error.h"

#include <vector>

namespace {

namespace Win32 = Platform::Win32;

using winnt_dir_errors::PathCallError;
using winnt_dir_errors::PlainError;

// Builds the mount point record: an 8-byte header, four 16-bit offsets and lengths, then both
// names, each followed by a 16-bit zero. For a substitute of 11 units and a print name of 7 the
// size is 2 * 18 + 20 = 56, and the print name starts at 16 + 24 = 40. The zeroed vector supplies
// the terminators.
std::vector<unsigned char> JunctionData(const std::wstring& substitute, const std::wstring& print) {
  const std::size_t size = 2 * (substitute.size() + print.size()) + 20;
  std::vector<unsigned char> data(size, 0);
  auto put16 = [&data](std::size_t at, std::size_t value) {
    data[at] = static_cast<unsigned char>(value);
    data[at + 1] = static_cast<unsigned char>(value >> 8);
  };
  const std::uint32_t tag = Win32::IO_REPARSE_TAG_MOUNT_POINT;
  for (int i = 0; i < 4; ++i) data[i] = static_cast<unsigned char>(tag >> (8 * i));
  // The data length leaves out the 8-byte header, the name lengths leave out the terminators, and
  // offsets count bytes from 16. Sixteen bits are enough because CreateSymLink refuses a size over
  // the reparse limit beforehand.
  put16(4, size - 8);
  put16(8, 0);
  put16(10, 2 * substitute.size());
  put16(12, 2 * substitute.size() + 2);
  put16(14, 2 * print.size());
  // "\\?\" becomes the NT prefix "\??\".
  std::wstring nt = substitute;
  if (nt.size() > 1) nt[1] = L'?';
  std::size_t at = 16;
  for (wchar_t unit : nt) put16((at += 2) - 2, static_cast<std::uint16_t>(unit));
  at += 2;
  for (wchar_t unit : print) put16((at += 2) - 2, static_cast<std::uint16_t>(unit));
  return data;
}

}  // namespace

// Opens the path without the reparse flag, so that the system follows the links, and then asks the
// handle for its final path. A failed open or path query moves on to the next attempt; once a
// final path is known, a failure to open it ends the call with an empty pair.
std::pair<std::unique_ptr<i_dir>, std::unique_ptr<file_identifier>> winnt_dir::ResolveSymLinks(
    const file_identifier* identifier, bool flag) {
  const the_identifier* entry = the_identifier::From(identifier);
  // The entry first, then the directory itself.
  for (int attempt = entry != nullptr ? 0 : 1; attempt < 2; ++attempt) {
    std::wstring path;
    if (!(attempt == 0 ? LongPath(entry->Name(), false, false, path) : OwnPath(path))) continue;
    const Platform::HANDLE handle = Platform::CreateFileW(
        path.c_str(), 0, Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE | Win32::FILE_SHARE_DELETE,
        Win32::OPEN_EXISTING, Win32::FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == nullptr) continue;
    // Without a buffer the call returns the size including the terminator, with a fitting one the
    // length without it. A second result at or over the first therefore means that the path no
    // longer fits.
    const std::uint32_t needed = Platform::GetFinalPathNameByHandleW(handle, nullptr, 0, 0);
    std::vector<wchar_t> buffer(needed + 1);
    const std::uint32_t length =
        needed == 0 ? 0 : Platform::GetFinalPathNameByHandleW(handle, buffer.data(), needed, 0);
    Platform::CloseHandle(handle);
    if (length == 0 || length >= needed) continue;
    const wchar_t* finalPath = buffer.data();
    if (attempt == 0) {
      std::unique_ptr<rio_dir> parent(OpenParentDir(finalPath));
      if (!parent) return {};
      auto name = the_identifier::Make(finalPath);
      if (!name) {
        SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
        return {};
      }
      return {std::move(parent), std::move(name)};
    }
    std::unique_ptr<rio_dir> self(OpenDir(finalPath));
    if (!self) return {};
    // Only the directory was resolved on this attempt, so the caller's identifier goes along
    // unchanged, as a clone.
    std::unique_ptr<file_identifier> clone = identifier != nullptr ? identifier->Clone() : nullptr;
    if (identifier != nullptr && !clone) {
      SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
      return {};
    }
    return {std::move(self), std::move(clone)};
  }
  return i_dir::ResolveSymLinks(identifier, flag);
}

void winnt_dir::CreateHardLink(const wchar_t* link, const wchar_t* existing) {
  std::wstring linkPath, existingPath;
  if (!LongPath(link, false, false, linkPath) || !LongPath(existing, false, false, existingPath)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kCreateFailed));
    return;
  }
  if (Platform::CreateHardLinkW(linkPath.c_str(), existingPath.c_str())) {
    TakeLastError();
  } else {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "CreateHardLinkW", linkPath, FileError::kCreateFailed));
  }
}

// Makes a junction: a folder that carries a mount point record. Paths and size are checked before
// the folder is created, so those failures leave the disk untouched.
void winnt_dir::CreateSymLink(const wchar_t* link, const wchar_t* target) {
  std::wstring substitute, linkPath, print;
  if (!LongPath(target, false, false, substitute) || !LongPath(link, false, false, linkPath) ||
      !PathResolve(path_, target, false, false, print)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kCreateFailed));
    return;
  }
  // A drive root keeps its backslash in both names ("C:\" has 3 units); a longer target loses it
  // from the print name, as "C:\data\" becomes "C:\data".
  if (print.size() == 3) {
    substitute += L'\\';
  } else {
    print.pop_back();
  }
  // The same sum as in JunctionData. With the limit at 16384 bytes, both names together may take
  // 8182 units.
  if (2 * (substitute.size() + print.size()) + 20 > Win32::MAXIMUM_REPARSE_DATA_BUFFER_SIZE) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kCreateFailed));
    return;
  }
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return;
  if (!Platform::CreateDirectoryW(linkPath.c_str()) && Platform::GetLastError() != Win32::ERROR_ALREADY_EXISTS) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "CreateDirectoryW", linkPath, FileError::kCreateFailed));
    return;
  }
  // The reparse flag opens the folder itself; without it an existing junction would be followed
  // and its target opened for the change.
  const Platform::HANDLE handle =
      Platform::CreateFileW(linkPath.c_str(), Win32::GENERIC_WRITE, 0, Win32::OPEN_EXISTING,
                            Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == nullptr) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "OpenDirectoryW", linkPath, FileError::kCreateFailed));
  } else {
    const std::vector<unsigned char> data = JunctionData(substitute, print);
    std::uint32_t returned = 0;
    const bool set = Platform::DeviceIoControl(handle, Win32::FSCTL_SET_REPARSE_POINT, data.data(),
                                               static_cast<std::uint32_t>(data.size()), nullptr, 0, &returned);
    if (!set) {
      SetLastError(PathCallError(COMMON_ERROR_LOCATION, "FSCTL_SET_REPARSE_POINT", linkPath, FileError::kCreateFailed));
    }
    Platform::CloseHandle(handle);
    if (set) return;
  }
  // No empty folder is left behind.
  Platform::RemoveDirectoryW(linkPath.c_str());
}
