// winnt_dir: the requests "BKUP", "RSTR", "USNJ" and "FREI".
#include "files/winnt/winnt_dir.h"

#include "files/backup/nt_restore.h"
#include "files/backup/repeating_backuper.h"
#include "files/paths/the_identifier.h"
#include "files/usn/usn_journal.h"
#include "files/winnt/winnt_dir_errors.h"
#include "platform/files/file_io.h"
#include "platform/files/file_names.h"

namespace {

namespace Win32 = Platform::Win32;

using winnt_dir_errors::PlainError;

// Takes off one separator at most: "\\?\C:\x\" becomes "\\?\C:\x", and an empty path is left as it
// is.
void DropTrailingSeparator(std::wstring& path) {
  if (!path.empty() && path.back() == L'\\') path.pop_back();
}

// Whether an existing folder between the own path and the entry is a link
// or junction: a restore through it would write outside the folder.
bool CrossesReparsePoint(const std::wstring& own, const std::wstring& entry) {
  // The search starts just past the own path's trailing separator, so only folders below it are
  // examined, and the entry itself is not. With "\\?\C:\a\" and "\\?\C:\a\b\c" the one path
  // queried is "\\?\C:\a\b".
  for (std::size_t at = entry.find(L'\\', own.size()); at != std::wstring::npos; at = entry.find(L'\\', at + 1)) {
    const std::uint32_t attributes = Platform::GetFileAttributesW(entry.substr(0, at).c_str());
    if (attributes != Win32::INVALID_FILE_ATTRIBUTES && (attributes & Win32::FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool winnt_dir::EntryPath(const wchar_t* name, std::wstring& path, std::uint32_t invalidCode) {
  std::wstring own;
  if (!OwnPathOr(own, COMMON_ERROR_LOCATION, invalidCode)) return false;
  if (name == nullptr) {
    path = own;
  } else if (!LongPathOr(name, false, false, path, COMMON_ERROR_LOCATION, invalidCode)) {
    return false;
  } else if (path.compare(0, own.size(), own) != 0 || path.size() == own.size()) {
    // "..", absolute and drive names leave the directory.
    SetLastError(PlainError(COMMON_ERROR_LOCATION, invalidCode));
    return false;
  }
  // The separator may go only after the prefix test, which relies on the one that ends the own
  // path: it keeps a sibling "\\?\C:\ab" from matching "\\?\C:\a\".
  DropTrailingSeparator(path);
  return true;
}

void winnt_dir::Backup(ioctl_request& request) {
  const auto& backup = static_cast<const ioctl_backup&>(request);
  const the_identifier* identifier = the_identifier::From(backup.identifier);
  // An identifier that From does not accept is refused here. Passed on as null it would name the
  // directory itself, and the wrong entry would be backed up.
  if (backup.sink == nullptr || (backup.identifier != nullptr && identifier == nullptr)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return;
  }
  std::wstring path;
  if (!EntryPath(identifier != nullptr ? identifier->Name() : nullptr, path, FileError::kOpenFailed)) return;
  // The result is stored on success too, so an unset error replaces whatever an earlier call left.
  // The token is handed down because no scope is opened here.
  SetLastError(BackupFile(path.c_str(), backup, token_));
}

void winnt_dir::Restore(ioctl_request& request) {
  const auto& restore = static_cast<const ioctl_restore&>(request);
  std::wstring path;
  if (restore.source == nullptr || !EntryPath(restore.name, path, FileError::kCreateFailed)) {
    if (!HasError()) SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kCreateFailed));
    return;
  }
  std::wstring own;
  // The result is not tested because EntryPath has already resolved the same path.
  OwnPath(own);
  if (CrossesReparsePoint(own, path)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kAccessDenied));
    return;
  }
  SetLastError(RestoreFile(path.c_str(), restore, token_));
}

void winnt_dir::OpenVolumeObject(ioctl_request& request) {
  std::wstring own;
  if (!OwnPathOr(own, COMMON_ERROR_LOCATION, FileError::kOpenFailed)) return;
  const std::wstring volume = VolumePath(own);
  if (volume.empty()) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return;
  }
  try {
    // Any code other than that of the journal is cast to the record reader request, so only these
    // two codes may be routed here.
    if (request.code == ioctl_usn_journal::kCode) {
      static_cast<ioctl_usn_journal&>(request).journal = std::make_unique<UsnJournalImpl>(volume.c_str());
    } else {
      static_cast<ioctl_file_record_reader&>(request).reader =
          std::make_unique<FileRecordInfoReaderImpl>(volume.c_str());
    }
    // Both constructors report failure by throwing, so this line is reached only on success, when
    // an older error must not remain. After a throw the request's pointer is unchanged.
    TakeLastError();
  } catch (const Common::Error& error) {
    SetLastError(error);
  }
}
