// winnt_dir: the requests of IOCTL (times, delayed renames, compression,
// file system name, security, short names, encryption, masked listings).
#include "files/winnt/winnt_dir.h"

#include "files/backup/backup_model.h"
#include "files/paths/file_ioctl.h"
#include "files/usn/usn_journal.h"
#include "files/paths/path_names.h"
#include "files/win32/win32_file.h"
#include "files/winnt/winnt_dir_errors.h"
#include "files/winnt/winnt_dir_security.h"
#include "platform/files/file_encryption.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"
#include "platform/files/file_short_names.h"
#include "platform/system/last_error.h"
#include "platform/files/volume.h"

namespace {

namespace Win32 = Platform::Win32;

using winnt_dir_errors::PathCallError;
using winnt_dir_errors::PlainError;

}  // namespace

// Unpacks the blob into a security_set and writes its parts to the named entry. The whole blob is
// parsed before the token scope is entered, so a malformed one is reported as kCorrupted with no
// part written.
void winnt_dir::SetSecurity(ioctl_request& request) {
  const auto& security = static_cast<const ioctl_set_security&>(request);
  std::wstring path;
  if (!LongPathOr(security.name, false, false, path, COMMON_ERROR_LOCATION, FileError::kCreateFailed)) return;
  security_set parts;
  if (!parts.Deserialize(security.blob, security.blob_size)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kCorrupted));
    return;
  }
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return;
  // ApplyTo goes on after a part fails and puts the first failure back as the thread's last error,
  // so some parts may have been written although an error is recorded.
  if (!parts.ApplyTo(path.c_str())) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "SetFileSecurityW", path, FileError::kWriteFailed));
  }
}

void winnt_dir::SetTimesByName(ioctl_request& request) {
  const auto& times = static_cast<const ioctl_set_times_by_name&>(request);
  std::wstring path;
  if (!LongPathOr(times.name, false, false, path, COMMON_ERROR_LOCATION, FileError::kOpenFailed)) return;
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return;
  // FILE_WRITE_ATTRIBUTES is all the access that SetFileTime needs. The backup flag lets a folder
  // be opened as well as a file, and the reparse flag makes a link's own times change instead of
  // its target's.
  const Platform::HANDLE handle =
      Platform::CreateFileW(path.c_str(), Win32::FILE_WRITE_ATTRIBUTES, 0, Win32::OPEN_EXISTING,
                            Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == nullptr) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "OpenFileW", path, FileError::kOpenFailed));
    return;
  }
  const std::uint64_t created = FileTimeFromUnixMs(times.created);
  const std::uint64_t accessed = FileTimeFromUnixMs(times.accessed);
  const std::uint64_t modified = FileTimeFromUnixMs(times.modified);
  if (!Platform::SetFileTime(handle, &created, &accessed, &modified)) {
    SetLastError(MakeWin32FileError(COMMON_ERROR_LOCATION, "SetFileTime", FileError::kWriteFailed,
                                    FileError::GetText(FileError::kWriteFailed)));
  }
  Platform::CloseHandle(handle);
}

// Queues a rename that the system carries out at the next restart, so success here only means that
// it was queued. A null target asks for deletion of the source instead.
void winnt_dir::PendingRename(ioctl_request& request) {
  const auto& rename = static_cast<const ioctl_pending_rename&>(request);
  std::wstring source, target;
  const bool combined = PathResolve(path_, rename.source, false, false, source) &&
                        (rename.target == nullptr || PathResolve(path_, rename.target, false, false, target));
  // Delayed renames are for drive paths only.
  if (!combined || source[0] == L'\\' || (!target.empty() && target[0] == L'\\')) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kRenameFailed));
    return;
  }
  // The resolved paths end in a backslash, which the move must not get: "C:\a\old.txt\" becomes
  // "C:\a\old.txt". An empty target stands for the null one and has nothing to cut.
  source.pop_back();
  if (!target.empty()) target.pop_back();
  if (Platform::MoveFileExW(source.c_str(), rename.target != nullptr ? target.c_str() : nullptr,
                            Win32::MOVEFILE_DELAY_UNTIL_REBOOT)) {
    TakeLastError();
  } else {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "MoveFileExW", source, FileError::kRenameFailed));
  }
}

// Changes compression on this directory's own folder, not on a named entry in it; the reparse flag
// keeps a junction from being followed to its target.
void winnt_dir::CompressSelf(ioctl_request& request) {
  std::wstring own;
  if (!OwnPathOr(own, COMMON_ERROR_LOCATION, FileError::kOpenFailed)) return;
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return;
  const Platform::HANDLE handle = Platform::CreateFileW(
      own.c_str(), Win32::GENERIC_READ | Win32::GENERIC_WRITE, Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE,
      Win32::OPEN_EXISTING, Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == nullptr) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "OpenFileW", own, FileError::kOpenFailed));
    return;
  }
  SetLastError(SetCompressAttributes(handle, static_cast<const ioctl_compression&>(request).compress));
  Platform::CloseHandle(handle);
}

// Asks with the folder's own path first and turns to the root of its volume only when the system
// answers that the path is no root. An ordinary folder thus takes two queries, the root of a
// volume one.
void winnt_dir::FileSystemName(ioctl_request& request) {
  auto& query = static_cast<ioctl_file_system_name&>(request);
  // Emptied first, so that a request that stops early does not leave old text for the caller.
  query.fs_name[0] = L'\0';
  std::wstring own;
  if (!OwnPathOr(own, COMMON_ERROR_LOCATION, FileError::kOpenFailed)) return;
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return;
  // The call counts characters, not bytes, and the terminator must fit in them too.
  const std::uint32_t size = sizeof query.fs_name / sizeof query.fs_name[0];
  std::uint32_t maximumLength = 0, flags = 0;
  auto ask = [&](const std::wstring& root) {
    return Platform::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, &maximumLength, &flags, query.fs_name,
                                           size);
  };
  if (ask(own)) return;
  if (Platform::GetLastError() == Win32::ERROR_DIR_NOT_ROOT) {
    const std::wstring volume = VolumePath(own);
    if (volume.empty()) {
      SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
      return;
    }
    if (ask(volume)) return;
  }
  // Reached when the first query failed for another reason or the second failed as well; the
  // message names the folder even when the volume root was asked.
  SetLastError(PathCallError(COMMON_ERROR_LOCATION, "GetVolumeInformationW", own, FileError::kOpenFailed));
}

// Hands the caller a listing of the entries that match the pattern. When no path can be made,
// query.iterator keeps what it held, so the caller has to look at the recorded error.
void winnt_dir::MaskIterator(ioctl_request& request) {
  auto& query = static_cast<ioctl_mask_iterator&>(request);
  TakeLastError();
  std::wstring path;
  if (!LongPathOr(query.pattern, false, true, path, COMMON_ERROR_LOCATION, FileError::kOpenFailed)) return;
  query.iterator = MakeIterator(path);
}

// The casts here and in the handlers go by request.code alone, so the code and the real type of
// the request must agree. Codes without a case go on to win32_dir at the end.
void winnt_dir::IOCTL(ioctl_request& request) {
  switch (request.code) {
    case ioctl_set_times_by_name::kCode:
      SetTimesByName(request);
      return;
    case ioctl_pending_rename::kCode:
      PendingRename(request);
      return;
    case ioctl_compression::kCode:
      CompressSelf(request);
      return;
    case ioctl_file_system_name::kCode:
      FileSystemName(request);
      return;
    case ioctl_set_security::kCode:
      SetSecurity(request);
      return;
    case ioctl_set_short_name::kCode: {
      const auto& rename = static_cast<const ioctl_set_short_name&>(request);
      // SetFileShortNameW needs write and delete access on the handle; the backup flag admits
      // folders.
      const Platform::HANDLE handle =
          OpenFile(rename.name, nullptr, Win32::GENERIC_WRITE | Win32::DELETE,
                   Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE, Win32::OPEN_EXISTING,
                   Win32::FILE_FLAG_BACKUP_SEMANTICS);
      if (handle == nullptr) return;
      if (Platform::SetFileShortNameW(handle, rename.short_name)) {
        TakeLastError();
      } else {
        std::wstring own;
        if (!OwnPath(own)) own = path_;
        SetLastError(PathCallError(COMMON_ERROR_LOCATION, "SetFileShortNameW", own, FileError::kRenameFailed));
      }
      Platform::CloseHandle(handle);
      return;
    }
    case ioctl_encryption::kCode: {
      const auto& encryption = static_cast<const ioctl_encryption&>(request);
      std::wstring path;
      if (!LongPathOr(encryption.name, false, false, path, COMMON_ERROR_LOCATION, FileError::kOpenFailed)) return;
      // Encryption works with the keys of the user the thread acts for, so the token scope has to
      // be in place before the call.
      TokenSubstitutionExecutor scope;
      if (!EnterScope(scope)) return;
      if (encryption.encrypt ? Platform::EncryptFileW(path.c_str()) : Platform::DecryptFileW(path.c_str(), 0)) {
        TakeLastError();
      } else {
        SetLastError(PathCallError(COMMON_ERROR_LOCATION, encryption.encrypt ? "EncryptFileW" : "DecryptFileW", path,
                                   FileError::kAccessDenied));
      }
      return;
    }
    case ioctl_backup::kCode:
      Backup(request);
      return;
    case ioctl_restore::kCode:
      Restore(request);
      return;
    case ioctl_usn_journal::kCode:
    case ioctl_file_record_reader::kCode:
      OpenVolumeObject(request);
      return;
    case ioctl_substitute_token::kCode:
      static_cast<ioctl_substitute_token&>(request).token = token_;
      return;
    case ioctl_mask_iterator::kCode: {
      const wchar_t* pattern = static_cast<const ioctl_mask_iterator&>(request).pattern;
      // Only a directory with a path and a pattern judged 1 or 2 is listed here. Otherwise the
      // break leads to win32_dir with the request untouched.
      const int valid = ValidateFileName(pattern, true);
      if (!path_.empty() && (valid == 1 || valid == 2)) {
        MaskIterator(request);
        return;
      }
      break;
    }
    default:
      break;
  }
  win32_dir::IOCTL(request);
}
