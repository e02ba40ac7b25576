/*
 * Carries out file, directory and volume operations on names relative to one directory. An
 * operation typically resolves its name to the "\\?\" form, prepares access rights if it takes
 * them, enters the token substitution, makes the system call and turns a failure into a pending
 * error. Rights are prepared before the substitution and released after its block. Listings take
 * another way: the GetIterator methods choose between drive letters and a path, and Inspect moves
 * a failed iterator's error to the directory. The system's last-error value links many steps, so
 * cleanup calls in between have to preserve it.
 */
#include "files/winnt/winnt_dir.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/path_errors.h"
#include "files/paths/path_names.h"
#include "files/paths/the_identifier.h"
#include "files/winnt/winnt_dir_errors.h"
#include "files/winnt/winnt_dir_iterator.h"
#include "platform/system/ascii_text.h"
#include "platform/system/last_error.h"
#include "platform/files/drive_map.h"
#include "platform/files/change_notification.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"
#include "platform/files/file_security.h"
#include "platform/machine/machine_fold.h"
#include "platform/files/path_system.h"
#include "platform/registry/registry.h"  // SECURITY_ATTRIBUTES
#include "platform/files/volume.h"

#include <cwchar>
#include <new>
#include <vector>

namespace {

namespace Win32 = Platform::Win32;

constexpr std::uint32_t kMaxPath = 260;

using winnt_dir_errors::PathCallError;
using winnt_dir_errors::PlainError;

// The resolved path without its trailing "\", in the long form the system
// takes for any length.
std::wstring LongForm(const std::wstring& resolved) {
  // The last character is cut unchecked, so the input must end with "\". "C:\dir\" becomes
  // "\\?\C:\dir" and "\\server\share\" becomes "\\?\UNC\server\share".
  std::wstring path = resolved.substr(0, resolved.size() - 1);
  if (path.compare(0, 2, L"\\\\") != 0) return L"\\\\?\\" + path;
  // Must be tested before the UNC case, which would turn "\\?\C:" into "\\?\UNC\?\C:".
  if (path.compare(0, 4, L"\\\\?\\") == 0) return path;
  return L"\\\\?\\UNC\\" + path.substr(2);
}

// "\\?\C:" without a folder names the volume itself.
bool IsVolumePath(const std::wstring& path) {
  return path.size() == 6 && path.compare(0, 4, L"\\\\?\\") == 0 && path[5] == L':';
}

bool IsDriveRoot(const std::wstring& path) { return path.size() == 3 && path[1] == L':' && path[2] == L'\\'; }

}  // namespace

// Records no error and leaves path untouched on failure; callers choose the error code that suits
// their operation.
bool winnt_dir::LongPath(const wchar_t* name, bool streams, bool wildcards, std::wstring& path) const {
  std::wstring resolved;
  if (!PathResolve(path_, name, streams, wildcards, resolved)) return false;
  path = LongForm(resolved);
  return true;
}

// Resolves a one-letter dummy name and cuts it off again: for "C:\dir\" the result goes from
// "\\?\C:\dir\x" to "\\?\C:\dir\". Unlike LongPath this keeps the trailing "\", which the volume
// calls expect and to which the listing appends its "*".
bool winnt_dir::OwnPath(std::wstring& path) const {
  if (!LongPath(L"x", false, false, path)) return false;
  path.pop_back();
  return true;
}

// The location is passed in so that the error names the calling method and not this helper.
bool winnt_dir::OwnPathOr(std::wstring& path, Common::ErrorLocation location, std::uint32_t invalidCode) {
  if (OwnPath(path)) return true;
  SetLastError(PlainError(location, invalidCode));
  return false;
}

bool winnt_dir::LongPathOr(const wchar_t* name, bool streams, bool wildcards, std::wstring& path,
                           Common::ErrorLocation location, std::uint32_t invalidCode) {
  if (LongPath(name, streams, wildcards, path)) return true;
  SetLastError(PlainError(location, invalidCode));
  return false;
}

// The outcome replaces whatever error was pending, so an older error does not decide the result.
// The caller owns the scope object and keeps it alive around its system calls; on false the error
// is already recorded and the operation must not go on.
bool winnt_dir::EnterScope(TokenSubstitutionExecutor& scope) {
  Common::Error outcome;
  BeginTokenSubstitution(scope, token_, outcome);
  SetLastError(outcome);
  return !HasError();
}

std::wstring winnt_dir::VolumePath(const std::wstring& ownPath) {
  // The volume root is a leading part of the path, as "\\?\C:\" is of "\\?\C:\dir\", so the path's
  // own length plus the terminator is enough room.
  std::vector<wchar_t> buffer(ownPath.size() + 1);
  if (!Platform::GetVolumePathNameW(ownPath.c_str(), buffer.data(), static_cast<std::uint32_t>(buffer.size()))) {
    return {};
  }
  return buffer.data();
}

// Null rights succeed with null attributes. After a success with non-null attributes the caller
// must hand them back through rights->Release; after a failure they are already released and null.
// With plain the refusal is reported as a bare access-denied error, otherwise with the system's
// code.
bool winnt_dir::PrepareRights(access_rights* rights, const Platform::SECURITY_ATTRIBUTES*& attributes, bool plain) {
  attributes = nullptr;
  if (rights == nullptr) return true;
  attributes = rights->Create();
  if (attributes == nullptr) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
    return false;
  }
  if (const std::uint32_t refused = rights->Prepare(attributes); refused != 0) {
    rights->Release(attributes);
    attributes = nullptr;
    if (plain) {
      SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kAccessDenied));
    } else {
      // MakeWin32FileError is given no code, so the refusal is made the thread's last error first.
      Platform::SetLastError(refused);
      SetLastError(MakeWin32FileError(COMMON_ERROR_LOCATION, "GetSecurityAttributes", FileError::kAccessDenied,
                                      FileError::GetText(FileError::kAccessDenied)));
    }
    return false;
  }
  return true;
}

// Returns null on failure with the error pending. The handle belongs to the caller.
Platform::HANDLE winnt_dir::OpenFile(const wchar_t* name, access_rights* rights, std::uint32_t access,
                                     std::uint32_t shareMode, std::uint32_t disposition,
                                     std::uint32_t flagsAndAttributes) {
  // Only CREATE_ALWAYS selects the create error; the other dispositions, CREATE_NEW included,
  // report a failed open.
  const bool creates = disposition == Win32::CREATE_ALWAYS;
  std::wstring path;
  if (path_.empty() && IsDriveName(name)) {
    // In the computer a drive names its volume.
    const wchar_t letter = Platform::UpperAscii(name[0]);
    // "c:" becomes "\\?\C:", the six-character form that IsVolumePath recognizes below.
    path = std::wstring(L"\\\\?\\") + letter + L':';
  } else if (!LongPath(name, true, false, path)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, creates ? FileError::kCreateFailed : FileError::kOpenFailed));
    return nullptr;
  }
  const Platform::SECURITY_ATTRIBUTES* attributes = nullptr;
  if (!PrepareRights(rights, attributes, true)) return nullptr;
  Platform::HANDLE handle = nullptr;
  {
    TokenSubstitutionExecutor scope;
    if (EnterScope(scope)) {
      if (IsVolumePath(path)) {
        // A whole volume is no file of the host's.
        Platform::SetLastError(Win32::ERROR_NOT_SUPPORTED);
      } else {
        handle = Platform::CreateFileW(path.c_str(), access, shareMode, disposition, flagsAndAttributes);
      }
      // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file and then leave
      // ERROR_ALREADY_EXISTS. Such a file is not new, so it keeps its security and must not be
      // deleted if securing fails. The value has to be read before any other system call.
      const bool made = handle != nullptr && Platform::GetLastError() != Win32::ERROR_ALREADY_EXISTS &&
                        (disposition == Win32::CREATE_ALWAYS || disposition == Win32::CREATE_NEW ||
                         disposition == Win32::OPEN_ALWAYS);
      if (made && !SecureNewEntry(path, attributes)) {
        // Closing and deleting may change the last error, so the refusal is saved and restored for
        // the error report below. The handle is closed first because an open one can block the
        // deletion.
        const std::uint32_t refused = Platform::GetLastError();
        Platform::CloseHandle(handle);
        handle = nullptr;
        Platform::DeleteFileW(path.c_str());
        Platform::SetLastError(refused);
      }
      if (handle == nullptr && creates) {
        // The choice only affects the call name given in the error; both kinds go through the same
        // CreateFileW call.
        const bool unbuffered = (flagsAndAttributes & Win32::FILE_FLAG_NO_BUFFERING) != 0;
        SetLastError(PathCallError(COMMON_ERROR_LOCATION, unbuffered ? "CreateFileNoCacheW" : "CreateFileW", path,
                                   FileError::kCreateFailed));
      } else if (handle == nullptr) {
        SetLastError(PathCallError(COMMON_ERROR_LOCATION, "OpenFileW", path, FileError::kOpenFailed));
      }
    }
  }
  // Reached on success and failure alike once the attributes exist, after the substitution block
  // has ended.
  if (attributes != nullptr) rights->Release(attributes);
  return handle;
}

// The new directory works under the same token and belongs to the caller.
rio_dir* winnt_dir::OpenWin32Dir(const wchar_t* path) {
  std::wstring combined;
  if (!PathResolve(path_, path, false, false, combined)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  auto* directory = new (std::nothrow) winnt_dir(std::move(combined), token_);
  if (directory == nullptr) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
    return nullptr;
  }
  // Clears an error left from earlier, so that a returned directory goes with no pending error.
  TakeLastError();
  return directory;
}

// Both names must have at least count characters, as no terminator is looked for. Identical text
// is settled by the cheap comparison; folding, which has to build strings, is left for the rest.
bool winnt_dir::CompareNames(const wchar_t* a, const wchar_t* b, std::uint32_t count) {
  if (std::wmemcmp(a, b, count) == 0) return true;
  return Platform::FoldNameCase(std::wstring_view(a, count)) == Platform::FoldNameCase(std::wstring_view(b, count));
}

Platform::HANDLE winnt_dir::OpenNotification() {
  std::wstring own;
  if (!OwnPathOr(own, COMMON_ERROR_LOCATION, FileError::kOpenFailed)) return nullptr;
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return nullptr;
  // The false argument limits the watch to this folder without its subfolders. Attribute and
  // security changes are not among the requested events. The caller must end the returned handle
  // with FindCloseChangeNotification.
  const Platform::HANDLE handle = Platform::FindFirstChangeNotificationW(
      own.c_str(), false,
      Win32::FILE_NOTIFY_CHANGE_FILE_NAME | Win32::FILE_NOTIFY_CHANGE_DIR_NAME | Win32::FILE_NOTIFY_CHANGE_SIZE |
          Win32::FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (handle == nullptr) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "FindFirstChangeNotificationW", own, FileError::kOpenFailed));
  }
  return handle;
}

// Names are ordered by their case-folded form, so "A.txt" and "a.TXT" give 0. A null identifier
// counts as an empty name and sorts before any other.
int winnt_dir::CompareIdentifiers(const file_identifier* a, const file_identifier* b) {
  const the_identifier* first = the_identifier::From(a);
  const the_identifier* second = the_identifier::From(b);
  const std::wstring x = Platform::FoldNameCase(first != nullptr ? first->Name() : L"");
  const std::wstring y = Platform::FoldNameCase(second != nullptr ? second->Name() : L"");
  return x < y ? -1 : x == y ? 0 : 1;
}

rio_dir* winnt_dir::OpenSpecialDir(std::uint32_t id) {
  if (id != SpecialDir::kTemp) return win32_dir::OpenSpecialDir(id);
  wchar_t buffer[kMaxPath];
  const std::uint32_t length = Platform::GetTempPathW(kMaxPath, buffer);
  // GetTempPathW returns 0 on failure and the needed size when the buffer is too small, so a
  // length of 260 or more means that the buffer holds no usable path.
  if (length == 0 || length >= kMaxPath) {
    SetLastError(MakeWin32FileError(COMMON_ERROR_LOCATION, "GetTempPathW", FileError::kOpenFailed,
                                    FileError::GetText(FileError::kOpenFailed)));
    return nullptr;
  }
  std::wstring resolved;
  // The empty base makes the result independent of the directory this object stands for.
  if (!PathResolve(std::wstring(), buffer, false, false, resolved)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  return OpenWin32Dir(resolved.c_str());
}

// Lets only usable iterators through. A null one means that the allocation failed, unless a more
// exact error is already pending.
std::unique_ptr<i_dir::iterator> winnt_dir::Inspect(std::unique_ptr<i_dir::iterator> iterator) {
  if (!iterator) {
    if (!HasError()) SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
    return nullptr;
  }
  // End of file is accepted, because an empty folder still gives a valid listing. Any other error
  // is taken from the iterator, which is then dropped, and becomes the directory's own.
  if (iterator->HasError() && iterator->GetLastError().GetCode() != FileError::kEndOfFile) {
    SetLastError(iterator->TakeLastError());
    return nullptr;
  }
  return iterator;
}

std::unique_ptr<i_dir::iterator> winnt_dir::MakeIterator(const std::wstring& longPath) {
  // A share alone ("\\?\UNC\server\share") is not listed.
  constexpr std::size_t kUncPrefix = 8;
  if (longPath.compare(0, kUncPrefix, L"\\\\?\\UNC\\") == 0) {
    const std::size_t server = longPath.find(L'\\', kUncPrefix);
    // In "\\?\UNC\server\share" the server starts at index 8 and its closing backslash is at 14; a
    // non-empty share without another backslash follows, so the share iterator gets "share". A
    // listing path such as "\\?\UNC\server\share\*" has a further backslash and goes to the
    // ordinary iterator.
    if (server != std::wstring::npos && server > kUncPrefix && server + 1 < longPath.size() &&
        longPath.find(L'\\', server + 1) == std::wstring::npos) {
      return Inspect(std::unique_ptr<i_dir::iterator>(new (std::nothrow) share_iterator(longPath.substr(server + 1))));
    }
  }
  return Inspect(std::unique_ptr<i_dir::iterator>(new (std::nothrow) iterator(longPath, token_)));
}

std::unique_ptr<i_dir::iterator> winnt_dir::GetIterator(const file_identifier* identifier) {
  const the_identifier* entry = the_identifier::From(identifier);
  if (entry == nullptr) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  return GetIterator(entry->Name());
}

std::unique_ptr<i_dir::iterator> winnt_dir::GetIterator(const wchar_t* name) {
  // Drops an error from an earlier call, so that what is pending afterwards belongs to this one.
  TakeLastError();
  if (path_.empty()) {
    // The computer holds drive letters only, so a name must be exactly two characters such as
    // "C:".
    if (name == nullptr || std::wcslen(name) != 2 || name[1] != L':') {
      SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
      return nullptr;
    }
    auto letters = CreateLetterIterator();
    if (letters) letters->Find(name[0]);
    return letters;
  }
  std::wstring path;
  // Wildcards are refused at this point, since the name has to stand for a single entry.
  if (ValidateFileName(name, false) != 1 || !LongPath(name, false, false, path)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  return MakeIterator(path);
}

std::unique_ptr<i_dir::iterator> winnt_dir::GetIterator() {
  TakeLastError();
  if (path_.empty()) {
    auto letters = CreateLetterIterator();
    // The letter iterator has to be advanced once to stand on its first drive.
    if (letters) letters->Next();
    return letters;
  }
  std::wstring path;
  if (!OwnPath(path)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  // The own path ends with "\", so the pattern becomes for example "\\?\C:\dir\*".
  return MakeIterator(path + L"*");
}

// Gives the entry that describes this directory itself. The computer and volume roots have no
// entry in a parent folder that could be looked up, so they get iterators of their own; an
// ordinary folder is looked up by its path.
std::unique_ptr<i_dir::iterator> winnt_dir::GetSelfIterator() {
  TakeLastError();
  if (path_.empty()) return std::unique_ptr<i_dir::iterator>(new (std::nothrow) root_iterator());
  if (IsDriveRoot(path_)) {
    auto letters = CreateLetterIterator();
    if (letters) letters->Find(path_[0]);
    return Inspect(std::move(letters));
  }
  const bool extended = path_.compare(0, 4, L"\\\\?\\") == 0;
  // The prefix "\\?\GLOBALROOT\DEVICE\" has 22 characters. It is compared folded, as its case may
  // vary in the path.
  const bool device = path_.size() >= 22 && Platform::FoldNameCase(path_.substr(0, 22)) == L"\\\\?\\GLOBALROOT\\DEVICE\\";
  const std::size_t prefix = device ? 22 : 4;
  // The path is a volume root if the first backslash after the prefix is also its last character.
  // In "\\?\C:\" it is at index 6 of 7 characters, so the name is "C:"; in "\\?\C:\dir\" index 6
  // is not the end and the path is treated as a folder.
  if (extended && path_.find(L'\\', prefix) == path_.size() - 1) {
    const std::uint32_t driveType = Platform::GetDriveTypeW(path_.c_str());
    if (driveType == Win32::DRIVE_NO_ROOT_DIR) {
      SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kFileNotFound));
      return nullptr;
    }
    // The extra one drops the trailing backslash from the name.
    const std::wstring name = path_.substr(prefix, path_.size() - prefix - 1);
    return Inspect(std::unique_ptr<i_dir::iterator>(new (std::nothrow) volume_self_iterator(name, DriveTypeCode(driveType))));
  }
  std::wstring path;
  // Resolving "." gives the folder without its trailing "\", as in "\\?\C:\dir"; a search path
  // ending in a backslash would be refused by the system.
  if (!LongPath(L".", false, false, path)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  return MakeIterator(path);
}

// Answers a type in every case: an unresolvable path counts as another drive, a failed token
// substitution as a remote drive, the latter with its error pending.
std::uint32_t winnt_dir::GetType() {
  std::wstring own;
  if (!OwnPath(own)) return FileType::kOtherDrive;
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return FileType::kRemoteDrive;
  std::uint32_t driveType = Platform::GetDriveTypeW(own.c_str());
  // The folder's path may not be accepted as a root, so the root of the volume it lies on is asked
  // instead. If that cannot be found, the first answer stands.
  if (driveType == Win32::DRIVE_NO_ROOT_DIR) {
    const std::wstring volume = VolumePath(own);
    if (!volume.empty()) driveType = Platform::GetDriveTypeW(volume.c_str());
  }
  return DriveTypeCode(driveType);
}

void winnt_dir::GetDriveSize(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) {
  // Zeroed before anything can fail, so that the early returns leave defined values.
  total = free = available = 0;
  std::wstring own;
  if (!OwnPathOr(own, COMMON_ERROR_LOCATION, FileError::kReadFailed)) return;
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return;
  // The system's order differs from this method's: first the bytes available to the caller, which
  // quotas may reduce, then the total, then all free bytes.
  if (Platform::GetDiskFreeSpaceExW(own.c_str(), &available, &total, &free)) return;
  // Only a denied folder is worth a second attempt at the volume root; other failures are reported
  // at once.
  if (Platform::GetLastError() != Win32::ERROR_ACCESS_DENIED) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "GetDiskFreeSpaceExW", own, FileError::kReadFailed));
    return;
  }
  // The folder may not be queried: its volume root may.
  wchar_t volume[kMaxPath - 1];
  if (!Platform::GetVolumePathNameW(own.c_str(), volume, kMaxPath - 1)) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "GetVolumePathNameW", own, FileError::kReadFailed));
    return;
  }
  if (!Platform::GetDiskFreeSpaceExW(volume, &available, &total, &free)) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "GetDiskFreeSpaceExW", volume, FileError::kReadFailed));
  }
}

// size counts characters. On any failure the buffer is set to an empty string if it has room, so
// callers may read it without checking for an error first.
void winnt_dir::GetVolumeLabel(wchar_t* buffer, std::uint32_t size) {
  bool read = false;
  std::wstring own;
  if (!OwnPath(own)) {
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kNotSupported));
  } else {
    TokenSubstitutionExecutor scope;
    if (EnterScope(scope)) {
      std::uint32_t maximumLength = 0, flags = 0;
      read = Platform::GetVolumeInformationW(own.c_str(), buffer, size, nullptr, &maximumLength, &flags, nullptr, 0);
      if (!read) SetLastError(PathCallError(COMMON_ERROR_LOCATION, "GetVolumeInformationW", own, FileError::kReadFailed));
    }
  }
  if (!read && buffer != nullptr && size != 0) buffer[0] = L'\0';
}

// A failed query is no error here: 512 is the answer until the volume reports something better.
// The result is also kept in sectorSize_, which each call sets anew.
std::uint32_t winnt_dir::GetSectorSize() {
  sectorSize_ = 512;
  std::wstring own;
  if (!OwnPath(own)) return sectorSize_;
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return sectorSize_;
  std::uint32_t sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  bool answered = Platform::GetDiskFreeSpaceW(own.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                              &totalClusters);
  // GetDiskFreeSpaceW wants a volume root. For a folder below it the call is repeated with the
  // root that VolumePath finds.
  if (!answered && Platform::GetLastError() == Win32::ERROR_DIR_NOT_ROOT) {
    const std::wstring volume = VolumePath(own);
    answered = !volume.empty() && Platform::GetDiskFreeSpaceW(volume.c_str(), &sectorsPerCluster, &bytesPerSector,
                                                             &freeClusters, &totalClusters);
  }
  // A reported size of zero is ignored, which keeps the result usable as a divisor.
  if (answered && bytesPerSector != 0) sectorSize_ = bytesPerSector;
  return sectorSize_;
}

void winnt_dir::Remove(const wchar_t* name) {
  std::wstring path;
  // Streams are allowed in the name, so a single stream of a file can be removed as well as the
  // file.
  if (!LongPathOr(name, true, false, path, COMMON_ERROR_LOCATION, FileError::kDeleteFailed)) return;
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope) || Platform::DeleteFileW(path.c_str())) return;
  SetLastError(PathCallError(COMMON_ERROR_LOCATION, "DeleteFileW", path, FileError::kDeleteFailed));
  if (GetLastError().GetCode() != FileError::kAccessDenied) return;
  // Access denied may stand for an entry that vanished meanwhile.
  const Platform::HANDLE probe = Platform::CreateFileW(path.c_str(), Win32::DELETE,
                                                       Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE,
                                                       Win32::OPEN_EXISTING, Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  // An entry that can be opened for deletion is still there, so the access-denied error recorded
  // above stays. The probe opens a link itself rather than its target and creates nothing.
  if (probe != nullptr) {
    Platform::CloseHandle(probe);
  } else if (Platform::GetLastError() == Win32::ERROR_FILE_NOT_FOUND) {
    Common::Error missing = PlainError(COMMON_ERROR_LOCATION, FileError::kFileNotFound);
    // The new error keeps the access-denied one as its cause, so it has to be linked before
    // SetLastError replaces the pending error.
    missing.SetCause(GetLastError());
    SetLastError(missing);
  }
}

// Both names are relative to this directory. An existing target file is replaced, and since
// copying is not allowed in the flags, a move to another volume fails.
void winnt_dir::Rename(const wchar_t* oldName, const wchar_t* newName) {
  std::wstring from, to;
  if (!LongPath(oldName, true, false, from) || !LongPath(newName, true, false, to)) {
    // No system call has been made yet, so the Windows code for an invalid name is added by hand.
    SetLastError(PlainError(COMMON_ERROR_LOCATION, FileError::kRenameFailed).AddWindowsError(Platform::Win32::ERROR_INVALID_NAME));
    return;
  }
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return;
  if (!Platform::MoveFileExW(from.c_str(), to.c_str(), Win32::MOVEFILE_REPLACE_EXISTING)) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "MoveFileExW", from, FileError::kRenameFailed));
  }
}

void winnt_dir::CreateDir(const wchar_t* name, access_rights* rights) {
  std::wstring path;
  if (!LongPathOr(name, false, false, path, COMMON_ERROR_LOCATION, FileError::kCreateFailed)) return;
  const Platform::SECURITY_ATTRIBUTES* attributes = nullptr;
  // Passing false for plain means that refused rights are reported with the system's code, unlike
  // in OpenFile.
  if (!PrepareRights(rights, attributes, false)) return;
  {
    TokenSubstitutionExecutor scope;
    if (EnterScope(scope)) {
      bool made = Platform::CreateDirectoryW(path.c_str());
      if (made && !SecureNewEntry(path, attributes)) {
        // The directory just made is removed again, so that none stays behind without the
        // requested security. The refusal is saved across the removal, because the error report
        // below takes up the last error.
        const std::uint32_t refused = Platform::GetLastError();
        Platform::RemoveDirectoryW(path.c_str());
        Platform::SetLastError(refused);
        made = false;
      }
      if (!made) SetLastError(PathCallError(COMMON_ERROR_LOCATION, "CreateDirectoryW", path, FileError::kCreateFailed));
    }
  }
  if (attributes != nullptr) rights->Release(attributes);
}

// The security is written in either case, but a failure counts only when a descriptor was given.
// Callers therefore undo a creation only if explicitly requested rights could not be applied.
bool winnt_dir::SecureNewEntry(const std::wstring& path, const Platform::SECURITY_ATTRIBUTES* attributes) {
  const Platform::SecurityDescriptor* given = attributes != nullptr ? attributes->securityDescriptor : nullptr;
  // Without explicit security the default stands in for what is not recorded.
  return Platform::InitializeFileSecurity(path.c_str(), given) || given == nullptr;
}

// Writes only the access list; owner and group stay as they are. An invalid name is reported as a
// failed create, a refused call as a failed write.
void winnt_dir::SetAccessRights(const wchar_t* name, access_rights* rights) {
  std::wstring path;
  if (!LongPathOr(name, false, false, path, COMMON_ERROR_LOCATION, FileError::kCreateFailed)) return;
  const Platform::SECURITY_ATTRIBUTES* attributes = nullptr;
  if (!PrepareRights(rights, attributes, false)) return;
  {
    std::vector<std::uint8_t> descriptor;
    if (attributes != nullptr && attributes->securityDescriptor != nullptr) {
      const Platform::FileSecurityDescriptor parts = Platform::FileSecurityOf(*attributes->securityDescriptor);
      // The system call takes the descriptor as one block of bytes with a length, hence the
      // self-relative form. Without a descriptor the vector stays empty, and null with size 0 is
      // passed.
      descriptor = Platform::MakeSelfRelativeSecurityDescriptor(parts);
    }
    TokenSubstitutionExecutor scope;
    if (EnterScope(scope) &&
        !Platform::SetFileSecurityW(path.c_str(), Win32::DACL_SECURITY_INFORMATION,
                                    descriptor.empty() ? nullptr : descriptor.data(),
                                    static_cast<std::uint32_t>(descriptor.size()))) {
      SetLastError(PathCallError(COMMON_ERROR_LOCATION, "SetFileSecurityW", path, FileError::kWriteFailed));
    }
  }
  // The descriptor bytes were built from these attributes, so they are released only after the
  // block that uses them.
  if (attributes != nullptr) rights->Release(attributes);
}

// RemoveDirectoryW removes empty directories only; one that still has entries ends in the delete
// error.
void winnt_dir::RemoveDir(const wchar_t* name) {
  std::wstring path;
  if (!LongPathOr(name, false, false, path, COMMON_ERROR_LOCATION, FileError::kDeleteFailed)) return;
  TokenSubstitutionExecutor scope;
  if (EnterScope(scope) && !Platform::RemoveDirectoryW(path.c_str())) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "RemoveDirectoryW", path, FileError::kDeleteFailed));
  }
}

// The given value replaces the entry's whole attribute set, so a caller who wants to change one
// bit must pass the others along.
void winnt_dir::SetDOSAttributes(const wchar_t* name, std::uint32_t attributes) {
  std::wstring path;
  if (!LongPathOr(name, false, false, path, COMMON_ERROR_LOCATION, FileError::kCreateFailed)) return;
  TokenSubstitutionExecutor scope;
  if (EnterScope(scope) && !Platform::SetFileAttributesW(path.c_str(), attributes)) {
    SetLastError(PathCallError(COMMON_ERROR_LOCATION, "SetFileAttributesW", path, FileError::kWriteFailed));
  }
}
