/*
 * Translates between the host's view of files and the Windows one: attributes, link kinds, times
 * and errors. Windows attributes without a host counterpart live in an extended attribute, and
 * WindowsAttributes joins them with what the file's mode and type tell. Junctions are symbolic
 * links marked by the ending of their text. Path-based calls start at ExistingHostEntry, which
 * converts the path, looks the entry up and sets the last error when that fails.
 */
#include "platform/linux/files/file_host.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/linux/files/file_share.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_io.h"

namespace Platform::Detail {
namespace {

constexpr char kAttributesName[] = "user.orva.attributes";
constexpr char kJunctionSuffix[] = "/.";
// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kEpochDifference = 116444736000000000ull;

}  // namespace

std::uint32_t ReadStoredAttributes(const std::string& host) noexcept {
  unsigned char bytes[4] = {};
  // An absent attribute or one that is not exactly 4 bytes long counts as no attributes.
  if (::getxattr(host.c_str(), kAttributesName, bytes, sizeof bytes) != sizeof bytes) return 0;
  const std::uint32_t value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return value & kStoredAttributes;
}

bool WriteStoredAttributes(const std::string& host, std::uint32_t attributes) noexcept {
  attributes &= kStoredAttributes;
  if (attributes == 0) {
    // No attributes are stored as no entry at all, so having nothing to remove is a success.
    if (::removexattr(host.c_str(), kAttributesName) == 0 || errno == ENODATA) return true;
    return false;
  }
  const unsigned char bytes[4] = {static_cast<unsigned char>(attributes), static_cast<unsigned char>(attributes >> 8),
                                  static_cast<unsigned char>(attributes >> 16),
                                  static_cast<unsigned char>(attributes >> 24)};
  return ::setxattr(host.c_str(), kAttributesName, bytes, sizeof bytes, 0) == 0;
}

std::string JunctionText(const std::string& targetHost) {
  // The ending leads to the same folder, so the host follows the link as usual: /srv/data gives
  // /srv/data/. and the root gives /. without a doubled slash.
  if (targetHost == "/") return kJunctionSuffix;
  return targetHost + kJunctionSuffix;
}

bool IsJunctionText(const std::string& text) noexcept {
  return text.size() >= 2 && text[0] == '/' && text.compare(text.size() - 2, 2, kJunctionSuffix) == 0;
}

std::uint32_t ReparseTagOf(const std::string& linkText) noexcept {
  return IsJunctionText(linkText) ? Win32::IO_REPARSE_TAG_MOUNT_POINT : Win32::IO_REPARSE_TAG_SYMLINK;
}

std::string ReadLinkText(const std::string& host) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink(host.c_str(), buffer, sizeof buffer);
  // A text that fills the buffer may have been cut off, so it gives an empty string, as a failure
  // does.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}

bool ReadHostFile(const std::string& host, std::size_t limit, std::string& bytes) {
  return ReadHostFileAt(AT_FDCWD, host, limit, bytes);
}

bool ReadHostFileAt(int folder, const std::string& name, std::size_t limit, std::string& bytes) {
  bytes.clear();
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A folder opens but does not read (EISDIR): no need to look at it first.
  bool ok = true;
  char chunk[4096];
  while (ok) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      ok = count == 0;
      break;
    }
    // A file of exactly `limit` bytes is accepted. One byte more fails the call, and the part
    // already read is dropped.
    ok = bytes.size() + static_cast<std::size_t>(count) <= limit;
    if (ok) bytes.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(fd);
  if (!ok) bytes.clear();
  return ok;
}

std::uint32_t WindowsAttributes(const std::string& host, const struct stat& st, std::uint32_t* reparseTag) {
  if (reparseTag != nullptr) *reparseTag = 0;
  if (S_ISLNK(st.st_mode)) {
    const std::string text = ReadLinkText(host);
    const std::uint32_t tag = ReparseTagOf(text);
    if (reparseTag != nullptr) *reparseTag = tag;
    struct stat target;
    // A junction is a folder even when its target is gone; for another link the target has to be
    // looked at. Stored attributes are left out for links, as reading them by path would give the
    // target's.
    const bool folder = tag == Win32::IO_REPARSE_TAG_MOUNT_POINT ||
                        (::stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode));
    return Win32::FILE_ATTRIBUTE_REPARSE_POINT | (folder ? Win32::FILE_ATTRIBUTE_DIRECTORY : 0);
  }
  std::uint32_t attributes = ReadStoredAttributes(host);
  if (S_ISDIR(st.st_mode)) attributes |= Win32::FILE_ATTRIBUTE_DIRECTORY;
  // A file nobody may write reads as read-only, as the C runtime's files do.
  if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) attributes |= Win32::FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL stands alone: it is given only when no other attribute is.
  return attributes != 0 ? attributes : Win32::FILE_ATTRIBUTE_NORMAL;
}

std::uint64_t FileTimeOf(const struct timespec& time) noexcept {
  // Counts in units of 100 ns, dropping the remainder: 1 s and 250 ns after 1970 make 10000002
  // units, to which the distance from 1601 is added.
  const std::int64_t units = static_cast<std::int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100;
  return static_cast<std::uint64_t>(units + static_cast<std::int64_t>(kEpochDifference));
}

struct timespec TimespecOf(std::uint64_t fileTime) noexcept {
  const std::int64_t units = static_cast<std::int64_t>(fileTime - kEpochDifference);
  struct timespec time = {};
  time.tv_sec = units / 10000000;
  time.tv_nsec = (units % 10000000) * 100;
  // Division rounds towards zero, so times before 1970 can leave negative nanoseconds, which the
  // host does not accept. One unit before 1970 gives 0 s and -100 ns, turned into -1 s and
  // 999999900 ns.
  if (time.tv_nsec < 0) {
    time.tv_nsec += 1000000000;
    --time.tv_sec;
  }
  return time;
}

bool ParentExists(const std::string& host) noexcept {
  const auto slash = host.find_last_of('/');
  // An entry directly under the root, or a name without a slash, needs no lookup.
  if (slash == std::string::npos || slash == 0) return true;
  struct stat st;
  return ::stat(host.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ParentOf(const std::string& host) {
  const std::size_t slash = host.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : host.substr(0, slash);
}

bool ExistingHostEntry(const wchar_t* path, bool followLinks, std::string& host, struct stat& st) {
  if (path == nullptr) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!WindowsPathToHost(path, host)) return false;
  // Without followLinks `st` describes a link itself, so one with a missing target is still found.
  if ((followLinks ? ::stat(host.c_str(), &st) : ::lstat(host.c_str(), &st)) != 0) {
    SetMissingError(host);
    return false;
  }
  return true;
}

void SetMissingError(const std::string& host) noexcept {
  // Reads errno, so it must directly follow the failed call. Windows tells a missing file from a
  // missing folder on the way to it, which the host's ENOENT does not.
  if (errno == ENOENT || errno == ENOTDIR) {
    SetLastError(ParentExists(host) ? Win32::ERROR_FILE_NOT_FOUND : Win32::ERROR_PATH_NOT_FOUND);
  } else {
    SetLastErrorFromErrno();
  }
}

}  // namespace Platform::Detail
