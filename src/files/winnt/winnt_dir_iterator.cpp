/*
 * Lists a directory in blocks of raw records and answers questions about the current entry from
 * the bytes of its record. The constructor opens the directory and fetches the first block; Next
 * steps through the records and fetches again when a block is used up; both finish in Position,
 * which skips "." and ".." and decodes the name. The pending error is also the state of the
 * listing, with kEndOfFile as its normal end. Link count, owner and link target are not in the
 * record, so they are read by path on demand, under the substitute token, and kept until Next
 * moves on.
 */
#include "files/winnt/winnt_dir_iterator.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/path_errors.h"
#include "files/paths/the_identifier.h"
#include "files/winnt/winnt_dir_security.h"
#include "core/security/accounts_token.h"
#include "platform/system/ascii_text.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_security.h"

#include <vector>

namespace {

namespace Win32 = Platform::Win32;
namespace NtStatus = Platform::NtStatus;

// Offsets in a FILE_ID_BOTH_DIR_INFORMATION record.
constexpr std::size_t kNextEntryOffset = 0;
constexpr std::size_t kCreationTime = 8;
constexpr std::size_t kLastAccessTime = 16;
constexpr std::size_t kLastWriteTime = 24;
constexpr std::size_t kChangeTime = 32;
constexpr std::size_t kEndOfFile = 40;
constexpr std::size_t kAllocationSize = 48;
constexpr std::size_t kFileAttributes = 56;
constexpr std::size_t kFileNameLength = 60;
// For an entry with a reparse point the system puts the reparse tag in this field, which is how
// GetType and FetchLinkTarget use it.
constexpr std::size_t kEaSize = 64;
constexpr std::size_t kShortNameLength = 68;
constexpr std::size_t kShortName = 70;
constexpr std::size_t kFileId = 96;  // with file ids only
// The short name takes 24 bytes from offset 70 and ends at 94, where the name starts in records
// without ids. With ids, two bytes of padding bring the 8-byte id to 96, and the name follows at
// 104.
constexpr std::size_t kFileNameWithId = 104;
constexpr std::size_t kFileNameWithoutId = 94;

constexpr std::uint32_t kAttributeHidden = 0x2;
constexpr std::uint32_t kAttributeSparse = 0x200;
constexpr std::uint32_t kAttributeCompressed = 0x800;
constexpr std::uint32_t kAttributeOffline = 0x1000;
constexpr std::uint32_t kTagDfs = 0x8000000A;
constexpr std::uint32_t kTagDfsr = 0x80000012;
constexpr std::uint32_t kTagCsv = 0x80000009;
// The bit in a reparse tag which says that the entry stands for another name; the mount point tag
// 0xA0000003 has it.
constexpr std::uint32_t kNameSurrogate = 0x20000000;
// Milliseconds between 1601, where Windows file times start, and 1970.
constexpr std::int64_t kEpochDifferenceMs = 11644473600000;

// Values are put together byte by byte, low byte first, so a record needs no particular alignment.
std::uint32_t Get16(const unsigned char* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }
std::uint32_t Get32(const unsigned char* p) { return Get16(p) | Get16(p + 2) << 16; }

// The count is in 16-bit units, while the records give lengths in bytes, so callers halve them: 8
// bytes are 4 units.
std::wstring Units(const unsigned char* p, std::size_t count) {
  std::wstring text(count, L'\0');
  for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<wchar_t>(Get16(p + 2 * i));
  return text;
}

bool IsDriveStart(const std::wstring& text) {
  return text.size() >= 2 && Platform::IsAsciiLetter(text[0]) &&
         text[1] == L':';
}

}  // namespace

std::wstring NtPathOf(const std::wstring& path) {
  if (path.compare(0, 8, L"\\Device\\") == 0) return path;
  if (path.compare(0, 4, L"\\\\?\\") == 0) return L"\\??\\" + path.substr(4);
  if (path.compare(0, 2, L"\\\\") == 0) return L"\\??\\UNC\\" + path.substr(2);
  return L"\\??\\" + path;
}

winnt_dir::iterator::iterator(const std::wstring& longPath, SubstituteToken token) : token_(std::move(token)) {
  // "\\?\C:\a\*.txt" splits into the directory "\\?\C:\a\" and the pattern "*.txt". The directory
  // part keeps its separator, so that a name can simply be appended to it later.
  const std::size_t slash = longPath.rfind(L'\\');
  dirPart_ = longPath.substr(0, slash + 1);
  pattern_ = longPath.substr(slash + 1);
  // An empty pattern stands for all entries, so "*" and a path ending in a separator are listed
  // alike.
  if (pattern_ == L"*") pattern_.clear();
  hasWildcards_ = pattern_.find_first_of(L"*?") != std::wstring::npos;

  // The scope lasts to the end of the constructor and covers the open and the first fetch. Later
  // fetches use the handle that is already open and start no scope.
  TokenSubstitutionExecutor scope;
  Common::Error outcome;
  BeginTokenSubstitution(scope, token_, outcome);
  SetLastError(outcome);
  if (HasError()) return;
  const Platform::NTSTATUS status = Platform::NtOpenDirectoryFile(NtPathOf(dirPart_), &handle_);
  if (NtStatus::IsError(status)) {
    handle_ = nullptr;
    SetLastError(MakeNtStatusPathError(COMMON_ERROR_LOCATION, "NtCreateFile", dirPart_.c_str(),
                                       FileError::kReadFailed, FileError::GetText(FileError::kReadFailed), status));
    return;
  }
  Fetch();
  if (!HasError()) Position();
}

winnt_dir::iterator::~iterator() { CloseListing(); }

// May be called repeatedly: the handle is cleared once closed, and Fetch takes a null handle as
// the end of the listing.
void winnt_dir::iterator::CloseListing() noexcept {
  if (handle_ != nullptr) Platform::CloseHandle(handle_);
  handle_ = nullptr;
}

// Loads the next block. Afterwards either current_ is at its first record or an error is pending,
// so callers test HasError before they touch a record.
void winnt_dir::iterator::Fetch() {
  if (handle_ == nullptr) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
    return;
  }
  const bool first = !fetched_;
  fetched_ = true;
  const bool oneName = !pattern_.empty() && !hasWildcards_;
  std::uint32_t returned = 0;
  // The pattern is passed with the first query only; the system keeps it with the handle for the
  // rest of the scan.
  const std::wstring* fileName = first && !pattern_.empty() ? &pattern_ : nullptr;
  Platform::NTSTATUS status = Platform::NtQueryDirectoryFile(handle_, buffer_, sizeof buffer_, infoClass_, false,
                                                             fileName, false, &returned);
  if (first && infoClass_ == Platform::kFileIdBothDirectoryInformation &&
      (status == NtStatus::STATUS_INVALID_PARAMETER || status == NtStatus::STATUS_NOT_SUPPORTED ||
       status == NtStatus::STATUS_INVALID_LEVEL)) {
    // A file system without file ids: the same records without them.
    infoClass_ = Platform::kFileBothDirectoryInformation;
    // The scan is restarted, since this repeats the first query. The changed class stays in
    // infoClass_, from which Position takes the name offset and InodeId learns that there are no
    // ids.
    status = Platform::NtQueryDirectoryFile(handle_, buffer_, sizeof buffer_, infoClass_, false, fileName, true,
                                            &returned);
  }
  if (status == NtStatus::STATUS_SUCCESS) {
    current_ = buffer_;
    // An exact name matches one entry at most, so the handle is given up at once. The record stays
    // readable in buffer_, and the next Fetch reports the end.
    if (oneName) CloseListing();
    return;
  }
  current_ = nullptr;
  CloseListing();
  if (status == NtStatus::STATUS_NO_MORE_FILES) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
  } else if (status == NtStatus::STATUS_NO_SUCH_FILE) {
    // Nothing matched the first query. For an exact name that is a missing file; for a wildcard or
    // a full listing it is an empty result.
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, oneName ? FileError::kFileNotFound : FileError::kEndOfFile));
  } else {
    SetLastError(MakeNtStatusPathError(COMMON_ERROR_LOCATION, "NtQueryDirectoryFile", dirPart_.c_str(),
                                       FileError::kReadFailed, FileError::GetText(FileError::kReadFailed), status));
  }
}

// Needs current_ at a valid record. Skipping a dot entry at the end of a block fetches the next
// one, so this too can end with an error pending.
void winnt_dir::iterator::Position() {
  for (;;) {
    const std::size_t nameOffset =
        infoClass_ == Platform::kFileIdBothDirectoryInformation ? kFileNameWithId : kFileNameWithoutId;
    name_ = Units(current_ + nameOffset, Field32(kFileNameLength) / 2);
    if (name_ != L"." && name_ != L"..") return;
    if (const std::uint32_t next = Field32(kNextEntryOffset); next != 0) {
      current_ += next;
    } else {
      Fetch();
      if (HasError()) return;
    }
  }
}

void winnt_dir::iterator::Next() {
  if (HasError()) return;
  if (current_ == nullptr) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
    return;
  }
  // The offset counts from the current record, and 0 marks the last one of the block.
  if (const std::uint32_t next = Field32(kNextEntryOffset); next != 0) {
    current_ += next;
  } else {
    Fetch();
    if (HasError()) return;
  }
  // These values belong to the entry just left. Zero, empty and false mean "not read yet", so a
  // new cached value must be reset here too, or it would be reported for the next entry.
  linkCount_ = 0;
  owner_.clear();
  targetFetched_ = false;
  linkTarget_.clear();
  shortName_.clear();
  Position();
}

std::uint64_t winnt_dir::iterator::Field64(std::size_t offset) const noexcept {
  return Get32(current_ + offset) | static_cast<std::uint64_t>(Get32(current_ + offset + 4)) << 32;
}

std::uint32_t winnt_dir::iterator::Field32(std::size_t offset) const noexcept { return Get32(current_ + offset); }

// Converts units of 100 nanoseconds since 1601 to milliseconds since 1970: 116444736010000000 /
// 10000 is 11644473601000, which gives 1000. A stored 0 means no time and stays 0 instead of
// becoming a date in 1601.
std::int64_t winnt_dir::iterator::Time(std::size_t offset) const noexcept {
  if (!Ready()) return 0;
  const std::uint64_t fileTime = Field64(offset);
  return fileTime == 0 ? 0 : static_cast<std::int64_t>(fileTime / 10000) - kEpochDifferenceMs;
}

std::unique_ptr<file_identifier> winnt_dir::iterator::GetIdentifier() {
  return Ready() ? the_identifier::Make(name_.c_str()) : nullptr;
}

const wchar_t* winnt_dir::iterator::GetName() { return Ready() ? name_.c_str() : nullptr; }

const wchar_t* winnt_dir::iterator::GetShortName() {
  if (!Ready()) return nullptr;
  // The length is a single byte that counts bytes. An entry without a short name gives an empty
  // string, not null.
  shortName_ = Units(current_ + kShortName, current_[kShortNameLength] / 2);
  return shortName_.c_str();
}

std::uint64_t winnt_dir::iterator::GetSize() { return Ready() ? Field64(kEndOfFile) : 0; }

std::uint64_t winnt_dir::iterator::GetAllocationSize() {
  if (!Ready()) return 0;
  const std::uint64_t allocated = Field64(kAllocationSize);
  // A zero allocation is believed only for sparse or compressed files. A plain file of 300 bytes
  // with 0 allocated reports 300, while the same file with the sparse attribute reports 0.
  if (allocated == 0 && (Field32(kFileAttributes) & (kAttributeSparse | kAttributeCompressed)) == 0) {
    return Field64(kEndOfFile);
  }
  return allocated;
}

std::uint32_t winnt_dir::iterator::GetType() {
  if (!Ready()) return 0;
  const std::uint32_t attributes = Field32(kFileAttributes);
  const bool directory = (attributes & Platform::Win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
  // The tag counts only for entries that are not offline; an offline one is reported as a plain
  // file or directory.
  if ((attributes & Win32::FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (attributes & kAttributeOffline) == 0) {
    const std::uint32_t tag = Field32(kEaSize);
    if (tag == Win32::IO_REPARSE_TAG_SYMLINK || tag == kTagDfs || tag == kTagDfsr) {
      return directory ? FileType::kDirectoryLink : FileType::kFileLink;
    }
    if (tag == kTagCsv) return FileType::kClusterSharedVolume;
    // Reached after the specific tags, so this covers mount points and other directories that
    // stand for another name. A file with such a tag falls through to kFile.
    if (directory && (tag & kNameSurrogate) != 0) return FileType::kJunction;
  }
  return directory ? FileType::kDirectory : FileType::kFile;
}

std::int64_t winnt_dir::iterator::GetModificationTime() { return Time(kLastWriteTime); }
std::int64_t winnt_dir::iterator::GetChangeTime() { return Time(kChangeTime); }
std::int64_t winnt_dir::iterator::GetCreationTime() { return Time(kCreationTime); }
std::int64_t winnt_dir::iterator::GetAccessTime() { return Time(kLastAccessTime); }

std::uint32_t winnt_dir::iterator::GetAttributes() { return Ready() ? Field32(kFileAttributes) : 0xFFFFFFFF; }

bool winnt_dir::iterator::IsHidden() { return Ready() && (Field32(kFileAttributes) & kAttributeHidden) != 0; }

// Opens the entry once and keeps the count. On failure the answer is 1 and the error stays
// pending; Next does nothing while an error is pending, so a caller that wants to go on must clear
// it first.
std::uint32_t winnt_dir::iterator::GetLinkCount() {
  if (!Ready()) return 1;
  if (linkCount_ == 0) {
    TokenSubstitutionExecutor scope;
    if (!EnterScope(scope)) return 1;
    const std::wstring path = dirPart_ + name_;
    // The backup flag is needed to open directories, and the reparse flag makes a link report its
    // own count rather than its target's.
    const Platform::HANDLE handle = Platform::CreateFileW(
        path.c_str(), Win32::FILE_READ_ATTRIBUTES,
        Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE | Win32::FILE_SHARE_DELETE, Win32::OPEN_EXISTING,
        Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == nullptr) {
      SetLastError(MakeWin32PathError(COMMON_ERROR_LOCATION, "OpenFileW", path.c_str(), FileError::kOpenFailed,
                                      FileError::GetText(FileError::kOpenFailed)));
      return 1;
    }
    Platform::BY_HANDLE_FILE_INFORMATION information;
    if (Platform::GetFileInformationByHandle(handle, information)) {
      linkCount_ = information.nNumberOfLinks;
    } else {
      SetLastError(MakeWin32PathError(COMMON_ERROR_LOCATION, "GetFileInformationByHandleW", path.c_str(),
                                      FileError::kNotSupported, FileError::GetText(FileError::kNotSupported)));
    }
    Platform::CloseHandle(handle);
  }
  return linkCount_ != 0 ? linkCount_ : 1;
}

// The scope object belongs to the caller, so the substitution outlasts this call. Success leaves
// the pending error untouched.
bool winnt_dir::iterator::EnterScope(TokenSubstitutionExecutor& scope) {
  Common::Error outcome;
  BeginTokenSubstitution(scope, token_, outcome);
  if (!outcome.IsSet()) return true;
  SetLastError(outcome);
  return false;
}

const wchar_t* winnt_dir::iterator::GetOwner() {
  if (!Ready()) return nullptr;
  // An empty owner_ means "not read yet", so a failed read is not remembered as an answer.
  if (owner_.empty()) FetchOwner();
  return owner_.empty() ? nullptr : owner_.c_str();
}

void winnt_dir::iterator::FetchOwner() {
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return;
  const std::wstring path = dirPart_ + name_;
  // Builds the error from the thread's last Windows error, so it has to run straight after the
  // failed call.
  auto denied = [&](const char* call) {
    SetLastError(MakeWin32PathError(COMMON_ERROR_LOCATION, call, path.c_str(), FileError::kAccessDenied,
                                    FileError::GetText(FileError::kAccessDenied)));
  };
  const std::vector<std::uint8_t> descriptor = ReadFileSecurity(path.c_str(), Win32::OWNER_SECURITY_INFORMATION);
  if (descriptor.empty()) return denied("GetFileSecurityW");
  std::optional<Platform::Sid> owner;
  bool defaulted = false;
  if (!Platform::GetSecurityDescriptorOwner(descriptor.data(), descriptor.size(), owner, defaulted)) {
    return denied("GetSecurityDescriptorOwner");
  }
  // A descriptor without an owner passes null here. On failure the text is cleared so that
  // GetOwner gives null and not a partial string.
  if (!Windows::SidToString(owner_, owner ? &*owner : nullptr)) {
    owner_.clear();
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kAccessDenied));
  }
}

void winnt_dir::iterator::IOCTL(ioctl_request& request) {
  if (request.code != ioctl_get_security::kCode) return i_dir::iterator::IOCTL(request);
  if (!Ready()) return;
  security_set parts;
  {
    TokenSubstitutionExecutor scope;
    if (!EnterScope(scope)) return;
    parts.ReadFrom((dirPart_ + name_).c_str());
  }
  static_cast<ioctl_get_security&>(request).blob = parts.Serialize();
}

// Judged by the form of the path alone, without looking at the entry: "\\?\UNC\server\share\"
// gives 2 and "\\?\C:\" gives 1.
int winnt_dir::iterator::HasChildren() { return dirPart_.compare(0, 8, L"\\\\?\\UNC\\") == 0 ? 2 : 1; }

std::uint64_t winnt_dir::iterator::InodeId() {
  return Ready() && infoClass_ == Platform::kFileIdBothDirectoryInformation ? Field64(kFileId) : 0;
}

// Null stands both for an entry without a readable target and for a failure; only the pending
// error tells them apart.
const wchar_t* winnt_dir::iterator::GetLinkTarget() {
  if (!Ready()) return nullptr;
  if (!targetFetched_) FetchLinkTarget();
  return linkTarget_.empty() ? nullptr : linkTarget_.c_str();
}

void winnt_dir::iterator::FetchLinkTarget() {
  // Set before any work, so that an entry that is no link, or one that failed, is not opened again
  // on every call.
  targetFetched_ = true;
  const std::uint32_t attributes = Field32(kFileAttributes);
  const std::uint32_t tag = Field32(kEaSize);
  if ((attributes & (Win32::FILE_ATTRIBUTE_REPARSE_POINT | kAttributeOffline)) == 0) return;
  if (tag != Win32::IO_REPARSE_TAG_MOUNT_POINT && tag != Win32::IO_REPARSE_TAG_SYMLINK && tag != kTagDfs &&
      tag != kTagDfsr) {
    return;
  }
  TokenSubstitutionExecutor scope;
  if (!EnterScope(scope)) return;
  const std::wstring path = dirPart_ + name_;
  // No access rights are requested because reading the reparse data needs none. The reparse flag
  // opens the link itself, which works even if its target is gone.
  const Platform::HANDLE handle =
      Platform::CreateFileW(path.c_str(), 0, Win32::FILE_SHARE_READ | Win32::FILE_SHARE_WRITE, Win32::OPEN_EXISTING,
                            Win32::FILE_FLAG_BACKUP_SEMANTICS | Win32::FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == nullptr) {
    SetLastError(MakeWin32PathError(COMMON_ERROR_LOCATION, "OpenReparsePointW", path.c_str(), FileError::kOpenFailed,
                                    FileError::GetText(FileError::kOpenFailed)));
    return;
  }
  std::vector<unsigned char> data(Win32::MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  std::uint32_t returned = 0;
  const bool read = Platform::DeviceIoControl(handle, Win32::FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                                              static_cast<std::uint32_t>(data.size()), &returned);
  if (!read) {
    SetLastError(MakeWin32PathError(COMMON_ERROR_LOCATION, "FSCTL_GET_REPARSE_POINT", path.c_str(),
                                    FileError::kOpenFailed, FileError::GetText(FileError::kOpenFailed)));
  }
  // Closed only after the error has been built, because closing could change the last Windows
  // error.
  Platform::CloseHandle(handle);
  if (!read) return;

  // The tag is taken from the data just read, since the entry may have changed after it was
  // listed. DFS tags carry no target path here, so they give null without an error.
  const std::uint32_t dataTag = returned >= 8 ? Get32(data.data()) : 0;
  if (dataTag == kTagDfs || dataTag == kTagDfsr) return;
  const bool symlink = dataTag == Win32::IO_REPARSE_TAG_SYMLINK;
  // The names follow an 8-byte header and four 16-bit offsets and lengths, 16 bytes together; a
  // symbolic link has 4 bytes of flags in addition.
  const std::size_t names = symlink ? 20 : 16;
  if ((dataTag != Win32::IO_REPARSE_TAG_MOUNT_POINT && !symlink) || returned < names) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return;
  }
  const std::size_t offset = Get16(data.data() + 8), length = Get16(data.data() + 10);
  // Offset and length are in bytes, counted from the start of the names. A symbolic link with
  // offset 0 and length 24 needs 20 + 0 + 24 = 44 returned bytes. The sum cannot overflow, as both
  // values have 16 bits.
  if (names + offset + length > returned) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return;
  }
  std::wstring target = Units(data.data() + names + offset, length / 2);
  // Cuts the text at the first null character, in case the stored length includes one.
  target.resize(std::wcslen(target.c_str()));
  if (symlink && (Get32(data.data() + 16) & Win32::SYMLINK_FLAG_RELATIVE) != 0) {
    linkTarget_ = std::move(target);
    return;
  }
  if (target.compare(0, 4, L"\\??\\") != 0) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return;
  }
  target.erase(0, 4);
  if (target.size() == 2 && IsDriveStart(target)) target += L'\\';
  linkTarget_ = IsDriveStart(target) ? target : L"\\\\?\\" + target;
}

// There is one entry only, so the first step is the end; an error already pending is kept.
void winnt_dir::share_iterator::Next() {
  if (!HasError()) SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
}

std::unique_ptr<file_identifier> winnt_dir::share_iterator::GetIdentifier() {
  return HasError() ? nullptr : the_identifier::Make(name_.c_str());
}

void winnt_dir::volume_self_iterator::Next() {
  if (!HasError()) SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
}

// The end is itself a pending error, so after Next there is no identifier any more.
std::unique_ptr<file_identifier> winnt_dir::volume_self_iterator::GetIdentifier() {
  return HasError() ? nullptr : the_identifier::Make(name_.c_str());
}
