/*
 * Opens a path under the substitute token, owns the resulting handle and, if asked, deletes the
 * entry again when closing. init closes what was held before it opens anew, and the destructor
 * closes too, so cleanup runs on every way out of the owner's code.
 */
#include "files/backup/file_handle_holder.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/path_errors.h"
#include "platform/files/file_names.h"

FileHandle::FileHandle(const wchar_t* path, std::uint32_t access, std::uint32_t disposition, std::uint32_t flags,
                       std::uint32_t share, SubstituteToken token)
    : token_(std::move(token)) {
  init(path, access, disposition, flags, share);
}

bool FileHandle::init(const wchar_t* path, std::uint32_t access, std::uint32_t disposition, std::uint32_t flags,
                      std::uint32_t share) {
  Close();
  // Set after Close, which still needs the old path. Only the pointer is kept, so the caller's
  // string must outlive this object.
  path_ = path;
  if (path == nullptr) return false;
  TokenSubstitutionExecutor scope;
  Common::Error outcome;
  BeginTokenSubstitution(scope, token_, outcome);
  if (outcome.IsSet()) {
    SetLastError(outcome);
    return false;
  }
  handle_ = Platform::CreateFileW(path, access, share, disposition, flags);
  if (handle_ != nullptr) return true;
  const std::uint32_t code =
      disposition == Platform::Win32::OPEN_EXISTING ? FileError::kOpenFailed : FileError::kCreateFailed;
  SetLastError(MakeWin32PathError(COMMON_ERROR_LOCATION, "CreateFileW", path, code, FileError::GetText(code)));
  return false;
}

void FileHandle::Close() {
  if (handle_ != nullptr) Platform::CloseHandle(handle_);
  handle_ = nullptr;
  // The handle is closed first, since it could block the deletion. The owner must clear
  // removeOnClose once the entry is complete.
  if (!removeOnClose || path_ == nullptr) return;
  TokenSubstitutionExecutor scope;
  Common::Error outcome;
  BeginTokenSubstitution(scope, token_, outcome);
  if (outcome.IsSet()) return;
  if (!Platform::DeleteFileW(path_)) Platform::RemoveDirectoryW(path_);
}
