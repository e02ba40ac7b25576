/*
 * Lists folders as chained records in the format of the native directory query.
 * NtOpenDirectoryFile turns an NT path into a host folder stream held by a ListingObject behind a
 * handle, and repeated NtQueryDirectoryFile calls walk that stream. The pattern and the progress
 * live in the object, so the pattern is taken at the first call or a restart and ignored in
 * between. A pattern without wildcards becomes a single lookup instead of a walk; both ways end in
 * WriteRecord. RtlNtStatusToDosError turns the resulting statuses into Win32 errors.
 */
#include "platform/files/file_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "platform/system/ascii_text.h"
#include "platform/linux/threading/event_object.h"
#include "platform/linux/files/file_creation_time.h"
#include "platform/linux/files/file_host.h"
#include "platform/linux/files/file_short_name_store.h"
#include "platform/linux/system/little_endian.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_information.h"
#include "platform/system/last_error.h"
#include "platform/files/listing_classes.h"
#include "platform/machine/machine_fold.h"
#include "platform/machine/machine_text.h"

namespace Platform {
namespace {

using Detail::PutBytes;

// Where the file name starts in a record. The short name takes 12 units, 24 bytes, from 70 to 94;
// with ids, 2 bytes of padding and the 8-byte id at 96 move the name to 104.
constexpr std::uint32_t kBothNameOffset = 94;
constexpr std::uint32_t kIdBothNameOffset = 104;

// One open listing and its scan state. It owns the folder stream, which closes with the last
// reference to the object.
class ListingObject : public Detail::KernelObject {
 public:
  ~ListingObject() override {
    // Null when opendir failed, as the object is made before the folder is opened.
    if (dir != nullptr) ::closedir(dir);
  }
  bool IsSignalled() const noexcept override { return false; }

  std::string host;
  // Taken when the listing is opened; a later change of refusedIdDrives does not reach it.
  bool refusesIds = false;
  DIR* dir = nullptr;
  bool started = false;
  // Empty stands for no filter; "*" is stored that way too.
  std::wstring pattern;
  bool lookupDone = false;     // a one-name lookup has answered
  std::string pending;         // a name read but not yet handed out
};

// Bit n: drive "A" + n refuses listings with file ids.
std::atomic<std::uint32_t> refusedIdDrives{0};

bool RefusesIds(const std::wstring& ntPath) {
  WindowsPath parsed;
  const std::uint32_t refused = refusedIdDrives.load();
  // The test for 0 comes first and spares the parsing when no drive refuses. Drive C is bit 2,
  // mask 4.
  return refused != 0 && ParseWindowsPath(ntPath, parsed) && parsed.drive >= L'A' && parsed.drive <= L'Z' &&
         (refused & (1u << (parsed.drive - L'A'))) != 0;
}

bool HasWildcards(const std::wstring& pattern) { return pattern.find_first_of(L"*?") != std::wstring::npos; }

// Wildcard match of UTF-16 names without case, one back-tracking point.
bool Matches(const std::wstring& name, const std::wstring& pattern) {
  std::size_t n = 0, p = 0, starP = std::wstring::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || FoldUnitCase(pattern[p]) == FoldUnitCase(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::wstring::npos) {
      // For "*.TXT" and "a.b.txt" the first dot matches, 'b' then fails against 'T', and the star
      // grows until the dot at index 3 starts the real match.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

std::uint64_t FileTimeOfStatx(const struct statx_timestamp& time) {
  struct timespec spec = {};
  spec.tv_sec = static_cast<time_t>(time.tv_sec);
  spec.tv_nsec = static_cast<long>(time.tv_nsec);
  return Detail::FileTimeOf(spec);
}

// Writes the record of one entry at `at`; the bytes it takes (aligned), or 0
// when it does not fit in `room` or the entry is gone.
std::uint32_t WriteRecord(const ListingObject& listing, const std::string& name, std::uint32_t infoClass,
                          unsigned char* at, std::uint32_t room) {
  struct statx sx = {};
  // Resolved against the open folder, so the name needs no path. AT_SYMLINK_NOFOLLOW describes a
  // link itself.
  if (::statx(dirfd(listing.dir), name.c_str(), AT_SYMLINK_NOFOLLOW,
              STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    return 0;
  }
  const std::wstring wide = Utf8ToUtf16Units(name);
  const std::uint32_t nameOffset = infoClass == kFileIdBothDirectoryInformation ? kIdBothNameOffset : kBothNameOffset;
  const auto nameBytes = static_cast<std::uint32_t>(wide.size() * 2);
  // Rounded up to 8 so that the next record starts aligned: 3 units at 94 end at 100 and take 104.
  const std::uint32_t size = (nameOffset + nameBytes + 7) & ~7u;
  // The padding need not fit. With a room of 100, the record of 100 bytes is accepted and the
  // result is cut to 100, so the caller never counts past its buffer.
  if (nameOffset + nameBytes > room) return 0;

  struct stat st = {};
  // Just the mode is carried over; the other fields that WindowsAttributes receives are 0.
  st.st_mode = sx.stx_mode;
  // The root already ends in a slash and would otherwise give "//name".
  const std::string path = listing.host == "/" ? "/" + name : listing.host + "/" + name;
  std::uint32_t tag = 0;
  const std::uint32_t attributes = Detail::WindowsAttributes(path, st, &tag);
  const std::uint64_t written = FileTimeOfStatx(sx.stx_mtime);
  // Clears the link to the next record, the short name field and the padding, so fields left
  // unwritten below read as 0 and no old buffer content remains.
  std::memset(at, 0, std::min(size, room));
  PutBytes(at + 4, 0, 4);
  // Not every file system records a birth time; without STATX_BTIME in the mask, the last write
  // time is handed over in its place.
  PutBytes(at + 8, Detail::CreationTimeOf(path, (sx.stx_mask & STATX_BTIME) ? FileTimeOfStatx(sx.stx_btime) : written),
           8);
  PutBytes(at + 16, FileTimeOfStatx(sx.stx_atime), 8);
  PutBytes(at + 24, written, 8);
  PutBytes(at + 32, FileTimeOfStatx(sx.stx_ctime), 8);
  const bool folder = (attributes & Win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
  PutBytes(at + 40, folder ? 0 : sx.stx_size, 8);
  // stx_blocks counts units of 512 bytes whatever the block size of the file system: 8 blocks are
  // 4096 bytes.
  PutBytes(at + 48, folder ? 0 : sx.stx_blocks * 512, 8);
  PutBytes(at + 56, attributes, 4);
  PutBytes(at + 60, nameBytes, 4);
  PutBytes(at + 64, tag, 4);
  const std::wstring shortName = Detail::ReadShortName(path);
  // More than 12 units would run over the end of the field into the id or the name, so such a name
  // is left out. The length at 68 is in bytes: 8 units store 16.
  if (!shortName.empty() && shortName.size() <= 12) {
    at[68] = static_cast<unsigned char>(shortName.size() * 2);
    for (std::size_t i = 0; i < shortName.size(); ++i) PutBytes(at + 70 + 2 * i, static_cast<std::uint16_t>(shortName[i]), 2);
  }
  if (infoClass == kFileIdBothDirectoryInformation) PutBytes(at + 96, sx.stx_ino, 8);
  // No terminator is written; a reader needs the byte length at 60.
  for (std::size_t i = 0; i < wide.size(); ++i) PutBytes(at + nameOffset + 2 * i, static_cast<std::uint16_t>(wide[i]), 2);
  return std::min(size, room);
}

// The on-disk name that a one-name lookup finds; empty when none.
std::string LookUp(ListingObject& listing) {
  // The exact spelling wins over names that differ in case alone, and finding it spares the scan.
  // Otherwise the first match in stream order is taken.
  const std::string exact = Utf16UnitsToUtf8(listing.pattern);
  struct stat st;
  if (::fstatat(dirfd(listing.dir), exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return exact;
  ::rewinddir(listing.dir);
  while (const dirent* entry = ::readdir(listing.dir)) {
    if (Matches(Utf8ToUtf16Units(entry->d_name), listing.pattern)) return entry->d_name;
  }
  return {};
}

// Relies on errno from the failed opendir, so nothing may come between the two.
NTSTATUS OpenStatus(const std::string& host) {
  switch (errno) {
    case ENOENT: return Detail::ParentExists(host) ? NtStatus::STATUS_OBJECT_NAME_NOT_FOUND
                                                  : NtStatus::STATUS_OBJECT_PATH_NOT_FOUND;
    case ENOTDIR: {
      struct stat st;
      // ENOTDIR arises both when the path itself is a file and when a component above it is; stat
      // succeeds only in the first case.
      return ::stat(host.c_str(), &st) == 0 ? NtStatus::STATUS_NOT_A_DIRECTORY : NtStatus::STATUS_OBJECT_PATH_NOT_FOUND;
    }
    case EACCES: case EPERM: return NtStatus::STATUS_ACCESS_DENIED;
    case ENOMEM: return NtStatus::STATUS_NO_MEMORY;
    default: return NtStatus::STATUS_INVALID_PARAMETER;
  }
}

}  // namespace

NTSTATUS NtOpenDirectoryFile(const std::wstring& ntPath, HANDLE* handle) {
  if (handle == nullptr) return NtStatus::STATUS_INVALID_PARAMETER;
  *handle = nullptr;
  // A path shorter than the prefix compares unequal and is refused here as well.
  if (ntPath.compare(0, 4, L"\\??\\") != 0) return NtStatus::STATUS_OBJECT_NAME_INVALID;
  std::string host;
  if (!WindowsPathToHost(ntPath, host)) {
    switch (GetLastError()) {
      case Win32::ERROR_BAD_NETPATH: return NtStatus::STATUS_BAD_NETWORK_PATH;
      case Win32::ERROR_BAD_NET_NAME: return NtStatus::STATUS_BAD_NETWORK_NAME;
      case Win32::ERROR_INVALID_NAME: return NtStatus::STATUS_OBJECT_NAME_INVALID;
      default: return NtStatus::STATUS_OBJECT_PATH_NOT_FOUND;
    }
  }
  std::shared_ptr<ListingObject> listing;
  try {
    listing = std::make_shared<ListingObject>();
    listing->host = host;
    listing->refusesIds = RefusesIds(ntPath);
  } catch (const std::bad_alloc&) {
    return NtStatus::STATUS_NO_MEMORY;
  }
  listing->dir = ::opendir(host.c_str());
  // If no handle can be made further down, releasing the object on return closes the stream.
  if (listing->dir == nullptr) return OpenStatus(host);
  *handle = Detail::InsertHandle(listing);
  return *handle != nullptr ? NtStatus::STATUS_SUCCESS : NtStatus::STATUS_NO_MEMORY;
}

NTSTATUS NtQueryDirectoryFile(HANDLE directory, void* buffer, std::uint32_t length, std::uint32_t infoClass,
                              bool returnSingleEntry, const std::wstring* fileName, bool restartScan,
                              std::uint32_t* returned) {
  // Cleared first so that the failures below report 0 bytes.
  if (returned != nullptr) *returned = 0;
  auto listing = Detail::LookupHandleAs<ListingObject>(directory);
  if (!listing) return NtStatus::STATUS_INVALID_PARAMETER;
  if (infoClass != kFileBothDirectoryInformation && infoClass != kFileIdBothDirectoryInformation) {
    return NtStatus::STATUS_INVALID_LEVEL;
  }
  // Refused before the scan state is touched, so the caller can go on with the class without ids
  // on the same handle and still start a first scan with its pattern.
  if (infoClass == kFileIdBothDirectoryInformation && listing->refusesIds) return NtStatus::STATUS_INVALID_PARAMETER;
  // Also decides the status of an empty result at the end: a first scan finds no such file, a
  // later call no more files.
  const bool first = !listing->started || restartScan;
  if (first) {
    listing->started = true;
    listing->pattern = fileName != nullptr && *fileName != L"*" ? *fileName : std::wstring();
    listing->lookupDone = false;
    listing->pending.clear();
    ::rewinddir(listing->dir);
  }
  auto* out = static_cast<unsigned char*>(buffer);
  if (!listing->pattern.empty() && !HasWildcards(listing->pattern)) {
    if (listing->lookupDone) return NtStatus::STATUS_NO_MORE_FILES;
    // Set before the lookup, so the next call without a restart ends the listing whatever this one
    // returns.
    listing->lookupDone = true;
    const std::string name = LookUp(*listing);
    if (name.empty()) return NtStatus::STATUS_NO_SUCH_FILE;
    const std::uint32_t size = WriteRecord(*listing, name, infoClass, out, length);
    if (size == 0) return NtStatus::STATUS_BUFFER_OVERFLOW;
    if (returned != nullptr) *returned = size;
    return NtStatus::STATUS_SUCCESS;
  }

  std::uint32_t used = 0;
  unsigned char* last = nullptr;
  for (;;) {
    std::string name;
    // The stream has already moved past this name, so it must be served before the next readdir.
    // It passed the pattern when it was read.
    if (!listing->pending.empty()) {
      name = std::move(listing->pending);
      listing->pending.clear();
    } else if (const dirent* entry = ::readdir(listing->dir)) {
      name = entry->d_name;
      // "." and ".." are not dropped here: without a pattern they are listed like other entries.
      if (!listing->pattern.empty() && !Matches(Utf8ToUtf16Units(name), listing->pattern)) continue;
    } else {
      break;
    }
    // WriteRecord returns at most the room it is given, so length - used cannot wrap around.
    const std::uint32_t size = WriteRecord(*listing, name, infoClass, out + used, length - used);
    if (size == 0) {
      struct stat st;
      // A size of 0 has two causes. An entry that has vanished is skipped; one that still exists
      // did not fit.
      if (::fstatat(dirfd(listing->dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
      // Without a record in the buffer the call fails, but the name is kept, so a retry with a
      // larger buffer loses nothing. With records already written, the call succeeds and the name
      // opens the next one.
      if (last == nullptr) {
        listing->pending = name;
        return NtStatus::STATUS_BUFFER_OVERFLOW;
      }
      listing->pending = name;
      break;
    }
    // The link is written once a following record exists, so the final record keeps its 0. After a
    // first record of 104 bytes, that record gets 104.
    if (last != nullptr) PutBytes(last, static_cast<std::uint64_t>(out + used - last), 4);
    last = out + used;
    used += size;
    if (returnSingleEntry) break;
  }
  if (last == nullptr) return first ? NtStatus::STATUS_NO_SUCH_FILE : NtStatus::STATUS_NO_MORE_FILES;
  if (returned != nullptr) *returned = used;
  return NtStatus::STATUS_SUCCESS;
}

// Upper and lower case name the same drive; other characters are ignored. Listings already open
// keep their setting.
void RefuseFileIdListingsForTesting(wchar_t letter, bool refuse) {
  letter = UpperAscii(letter);
  if (letter < L'A' || letter > L'Z') return;
  const std::uint32_t bit = 1u << (letter - L'A');
  if (refuse) {
    // One atomic step, so concurrent changes for different drives do not undo each other.
    refusedIdDrives.fetch_or(bit);
  } else {
    refusedIdDrives.fetch_and(~bit);
  }
}

// Several statuses share one error, so the mapping cannot be reversed: STATUS_NO_SUCH_FILE and
// STATUS_OBJECT_NAME_NOT_FOUND both become ERROR_FILE_NOT_FOUND. A status without a case gives
// ERROR_MR_MID_NOT_FOUND.
std::uint32_t RtlNtStatusToDosError(NTSTATUS status) {
  switch (status) {
    case NtStatus::STATUS_SUCCESS: return Win32::ERROR_SUCCESS;
    case NtStatus::STATUS_BUFFER_OVERFLOW: return Win32::ERROR_MORE_DATA;
    case NtStatus::STATUS_NO_MORE_FILES: return 18;  // ERROR_NO_MORE_FILES
    case NtStatus::STATUS_INVALID_PARAMETER: return Win32::ERROR_INVALID_PARAMETER;
    case NtStatus::STATUS_INVALID_INFO_CLASS: return Win32::ERROR_INVALID_PARAMETER;
    case NtStatus::STATUS_INFO_LENGTH_MISMATCH: return 24;  // ERROR_BAD_LENGTH
    case NtStatus::STATUS_INVALID_HANDLE: return Win32::ERROR_INVALID_HANDLE;
    case NtStatus::STATUS_NO_SUCH_FILE: return Win32::ERROR_FILE_NOT_FOUND;
    case NtStatus::STATUS_NO_MEMORY: return Win32::ERROR_NOT_ENOUGH_MEMORY;
    case NtStatus::STATUS_ACCESS_DENIED: return Win32::ERROR_ACCESS_DENIED;
    case NtStatus::STATUS_BUFFER_TOO_SMALL: return Win32::ERROR_INSUFFICIENT_BUFFER;
    case NtStatus::STATUS_OBJECT_NAME_INVALID: return Win32::ERROR_INVALID_NAME;
    case NtStatus::STATUS_OBJECT_NAME_NOT_FOUND: return Win32::ERROR_FILE_NOT_FOUND;
    case NtStatus::STATUS_OBJECT_PATH_NOT_FOUND: return Win32::ERROR_PATH_NOT_FOUND;
    case NtStatus::STATUS_NOT_SUPPORTED: return Win32::ERROR_NOT_SUPPORTED;
    case NtStatus::STATUS_BAD_NETWORK_PATH: return Win32::ERROR_BAD_NETPATH;
    case NtStatus::STATUS_BAD_NETWORK_NAME: return Win32::ERROR_BAD_NET_NAME;
    case NtStatus::STATUS_NOT_A_DIRECTORY: return Win32::ERROR_DIRECTORY;
    case NtStatus::STATUS_INVALID_LEVEL: return 124;  // ERROR_INVALID_LEVEL
    default: return Win32::ERROR_MR_MID_NOT_FOUND;
  }
}

}  // namespace Platform
