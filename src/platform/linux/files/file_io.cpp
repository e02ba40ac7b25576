/*
 * Provides C runtime style descriptor calls and Windows style path calls on top of POSIX, turning
 * errno into the last error on failure. SOpen yields a plain host descriptor that the read, write,
 * seek and size calls take directly and that Close ends. It registers the share mode before it
 * truncates, so a refused open leaves the content alone. The path calls look at a symbolic link
 * itself, and follow it just to learn whether it leads to a folder. SplitPath serves both the
 * opening without links and the wildcard search.
 */
#include "platform/files/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/system/ascii_text.h"
#include "platform/linux/files/file_share.h"
#include "platform/system/last_error.h"

namespace Platform {
namespace {

using Detail::Win32FromErrno;

// Must run straight after the failing call, before a close() or another call can overwrite errno.
void SetErrnoError(bool existsMeansFile = true) { Detail::SetLastErrorFromErrno(existsMeansFile); }

// Descriptors of the C runtime take part in the registration for reading and
// writing only.
bool RegisterShare(int fd, bool reads, bool writes, int shareMode) {
  Detail::ShareRequest request;
  request.reads = reads;
  request.writes = writes;
  // SH_DENYRW sets both denials; a mode that matches none of the three denies nothing.
  request.deniesRead = shareMode == Crt::SH_DENYRD || shareMode == Crt::SH_DENYRW;
  request.deniesWrite = shareMode == Crt::SH_DENYWR || shareMode == Crt::SH_DENYRW;
  return Detail::RegisterShare(fd, request);
}

// Splits at the last slash: "a/b/c" gives "a/b" and "c", a bare "c" gives "." and "c", and a
// trailing slash gives an empty name.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder.assign(1, '.');
    name = path;
  } else {
    // The root keeps its slash: "/etc" gives "/" and "etc", where a length of 0 would leave an
    // empty folder that cannot be opened.
    folder = path.substr(0, slash == 0 ? 1 : slash);
    name = path.substr(slash + 1);
  }
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Opens the last component through a descriptor of its folder, neither of
// them followed when it is a symbolic link.
int OpenNoFollow(const std::string& path, int flags, mode_t mode) {
  std::string folder, name;
  SplitPath(path, folder, name);
  // O_PATH needs no read permission on the folder. The descriptor pins the folder, so renaming it
  // before openat does not redirect the open.
  const int dirFd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) {
    // Saved because the lstat in IsSymbolicLink may change errno. The check is needed since
    // O_DIRECTORY fails with ENOTDIR for a link just as for a plain file.
    const int error = errno;
    if (IsSymbolicLink(folder)) {
      SetLastError(Win32::ERROR_ACCESS_DENIED);
    } else {
      SetLastError(error == ENOENT ? Win32::ERROR_PATH_NOT_FOUND : Win32FromErrno(error));
    }
    return -1;
  }
  const int fd = openat(dirFd, name.c_str(), flags | O_NOFOLLOW, mode);
  // The error is recorded before close(dirFd), which could overwrite errno.
  if (fd < 0) SetErrnoError();
  close(dirFd);
  return fd;
}

// Counts from 1970; signed 64 bits reach to the year 2262.
std::int64_t ToNs(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

std::uint32_t AttributesOf(const std::string& path, const struct stat& st) {
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    // stat follows the link, so a dangling one counts as no folder.
    const bool folder = stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    return Win32::FILE_ATTRIBUTE_REPARSE_POINT | (folder ? Win32::FILE_ATTRIBUTE_DIRECTORY : 0);
  }
  if (S_ISDIR(st.st_mode)) return Win32::FILE_ATTRIBUTE_DIRECTORY;
  // Read-only means that nobody has a write bit: 0444 is read-only, 0644 is normal. Whether this
  // process may write plays no part.
  return (st.st_mode & 0222) == 0 ? Win32::FILE_ATTRIBUTE_READONLY : Win32::FILE_ATTRIBUTE_NORMAL;
}

}  // namespace

int SOpen(const std::string& path, int openFlags, int shareMode, int permission) noexcept {
  const int access = openFlags & (Crt::WRONLY | Crt::RDWR);
  const bool writes = access != Crt::RDONLY;
  int flags = writes ? O_RDWR : O_RDONLY;
  if (openFlags & Crt::APPEND) flags |= O_APPEND;
  if (openFlags & Crt::CREAT) flags |= O_CREAT;
  if (openFlags & Crt::EXCL) flags |= O_EXCL;
  // Descriptors are inherited unless the caller asks otherwise, as in the C runtime.
  if (openFlags & Crt::NOINHERIT) flags |= O_CLOEXEC;
  // Both permissions give 0666, less the umask; the mode matters only when the open creates the
  // file.
  const mode_t mode = ((permission & Crt::READ_PERMISSION) ? 0444 : 0) |
                      ((permission & Crt::WRITE_PERMISSION) ? 0222 : 0);
  try {
    int fd;
    if (openFlags & Crt::NOFOLLOW) {
      fd = OpenNoFollow(path, flags, mode);
    } else {
      fd = open(path.c_str(), flags, mode);
      if (fd < 0) SetErrnoError();
    }
    if (fd < 0) return -1;
    // Registers the access asked for, not the host flags: Crt::WRONLY opens O_RDWR but counts as
    // writing without reading.
    if (!RegisterShare(fd, access != Crt::WRONLY, writes, shareMode)) {
      close(fd);
      SetLastError(Win32::ERROR_SHARING_VIOLATION);
      return -1;
    }
    // O_TRUNC is not passed to open, as that would empty the file before the share check could
    // refuse. On a read-only descriptor ftruncate fails, and so does the whole call.
    if ((openFlags & Crt::TRUNC) && ftruncate(fd, 0) != 0) {
      SetErrnoError();
      close(fd);
      return -1;
    }
    return fd;
  } catch (...) {  // allocation of the path parts
    SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
    return -1;
  }
}

// Not retried on EINTR, unlike Read and Write: Linux has released the descriptor by then, and a
// second close could hit one that another thread just opened.
bool Close(int fd) noexcept {
  if (close(fd) != 0) {
    SetErrnoError();
    return false;
  }
  return true;
}

std::int64_t Seek(int fd, std::int64_t offset, int origin) noexcept {
  // An origin that is neither end nor current counts from the start.
  const int whence = origin == Crt::SEEK_FROM_END ? SEEK_END
                     : origin == Crt::SEEK_FROM_CURRENT ? SEEK_CUR : SEEK_SET;
  const off_t position = lseek(fd, offset, whence);
  if (position < 0) {
    SetErrnoError();
    return -1;
  }
  return position;
}

// Returns what one successful read delivers: possibly less than size, 0 at the end of the file, -1
// on failure. Just a call interrupted before any data is repeated.
std::int64_t Read(int fd, void* buffer, std::uint32_t size) noexcept {
  ssize_t count;
  do {
    count = read(fd, buffer, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) SetErrnoError();
  return count;
}

// A short count is passed on as it is, so a caller that needs everything written must continue
// from there.
std::int64_t Write(int fd, const void* data, std::uint32_t size) noexcept {
  ssize_t count;
  do {
    count = write(fd, data, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) SetErrnoError();
  return count;
}

// Growing fills the new part with zeros; the file position does not move.
bool SetFileSize(int fd, std::int64_t size) noexcept {
  int result;
  do {
    result = ftruncate(fd, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  if (result != 0) SetErrnoError();
  return result == 0;
}

int Duplicate(int fd) noexcept {
  // The copy shares the file position with the original and is closed on exec, whether or not the
  // original is.
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) SetErrnoError();
  return copy;
}

bool GetFileStatus(int fd, FileStatus& status) noexcept {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    SetErrnoError();
    return false;
  }
  status.size = static_cast<std::uint64_t>(st.st_size);
  status.lastWriteSeconds = st.st_mtim.tv_sec;
  return true;
}

std::uint32_t GetFileAttributes(const std::string& path) noexcept {
  FileAttributeData data;
  return GetFileAttributesEx(path, data) ? data.attributes : Win32::INVALID_FILE_ATTRIBUTES;
}

bool GetFileAttributesEx(const std::string& path, FileAttributeData& data) noexcept {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    SetErrnoError();
    return false;
  }
  data.attributes = AttributesOf(path, st);
  data.lastWriteNs = ToNs(st.st_mtim);
  // For a link this is the length of its text, not the size of the target.
  data.size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool DeleteFile(const std::string& path) noexcept {
  if (unlink(path.c_str()) != 0) {
    SetErrnoError();
    return false;
  }
  return true;
}

bool RemoveDirectory(const std::string& path) noexcept {
  // rmdir refuses a symbolic link, so a link is unlinked, which leaves the folder it names intact.
  const int result = IsSymbolicLink(path) ? unlink(path.c_str()) : rmdir(path.c_str());
  if (result != 0) {
    SetLastError(errno == ENOENT ? Win32::ERROR_PATH_NOT_FOUND : Win32FromErrno(errno));
    return false;
  }
  return true;
}

bool CreateDirectory(const std::string& path) noexcept {
  if (mkdir(path.c_str(), 0777) != 0) {
    SetLastError(errno == ENOENT ? Win32::ERROR_PATH_NOT_FOUND : Win32FromErrno(errno, false));
    return false;
  }
  return true;
}

bool MoveFile(const std::string& from, const std::string& to) noexcept {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL also stands for a folder moved into itself; the plain rename below then fails with it
  // again. Other errors, such as EXDEV between file systems, are reported without a copy being
  // tried.
  if (errno == EINVAL || errno == ENOSYS) {
    // The file system cannot refuse atomically: check, then rename.
    struct stat st;
    // lstat makes a dangling link count as an existing target.
    if (lstat(to.c_str(), &st) == 0) {
      SetLastError(Win32::ERROR_ALREADY_EXISTS);
      return false;
    }
    if (rename(from.c_str(), to.c_str()) == 0) return true;
  }
  SetErrnoError(false);
  return false;
}

bool MatchesWildcard(const std::string& name, const std::string& pattern) noexcept {
  // Iterative match with one back-tracking point for the last '*'.
  std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing; starN remembers where its text begins.
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      // On a mismatch the star takes one more character. For "a*b" and "abcb", the first 'b'
      // matches too early, so the star grows to "bc" and the last 'b' ends the match.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool FindFiles(const std::string& pattern, const std::function<bool(const FindData&)>& visit) {
  std::string folder, mask;
  SplitPath(pattern, folder, mask);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) {
    SetLastError(Win32::ERROR_PATH_NOT_FOUND);
    return false;
  }
  bool found = false;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || !MatchesWildcard(name, mask)) continue;
    struct stat st;
    // An entry deleted since readdir returned it is skipped.
    if (fstatat(dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    FindData data;
    data.name = name;
    data.attributes = AttributesOf(folder + "/" + name, st);
    data.lastWriteNs = ToNs(st.st_mtim);
    data.size = static_cast<std::uint64_t>(st.st_size);
    found = true;
    if (!visit(data)) break;
  }
  if (!found) SetLastError(Win32::ERROR_FILE_NOT_FOUND);
  return found;
}

}  // namespace Platform
