/*
 * Carries out the Windows calls that delete, move, link and create files and folders, or read and
 * set their attributes, on a Linux file system. A call turns its Windows path into a host path
 * and, where the entry must exist, looks at it with lstat, so a link is judged as a link and not
 * as its target. Windows rules such as read-only files and denied deletion are checked next,
 * before the system call that changes anything. Failures set the last error. Moves delayed until
 * restart touch no file and only go into the registry.
 */
#include "platform/files/file_names.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/linux/files/file_host.h"
#include "platform/linux/files/file_share.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_io.h"
#include "platform/registry/registry.h"

namespace Platform {
namespace {

bool Fail(std::uint32_t error) {
  SetLastError(error);
  return false;
}

// Reads errno, so it must come directly after the failed call, before anything else can change it.
// Pass false where EEXIST should become ERROR_ALREADY_EXISTS instead of ERROR_FILE_EXISTS.
bool FailErrno(bool existsMeansFile = true) {
  Detail::SetLastErrorFromErrno(existsMeansFile);
  return false;
}

// Whether an open of the file denies deleting it. Files that cannot be opened
// here are not registered by anyone.
bool DeleteDenied(const std::string& host) {
  // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a FIFO without a writer from
  // blocking the call. This open registers nothing, so the test below sees the locks of everyone
  // else. Closing it releases none of them, as they belong to other open file descriptions.
  const int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool denied = Detail::OtherDeniesDelete(fd);
  ::close(fd);
  return denied;
}

bool IsFolderLike(const std::string& host, const struct stat& st) {
  return (Detail::WindowsAttributes(host, st) & Win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReadOnly(const std::string& host, const struct stat& st) {
  return !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode) &&
         (Detail::WindowsAttributes(host, st) & Win32::FILE_ATTRIBUTE_READONLY) != 0;
}

// lstat succeeds for a link whose target is gone, so such a link can still be deleted or moved.
bool LstatOrMissing(const std::string& host, struct stat& st) {
  if (::lstat(host.c_str(), &st) == 0) return true;
  Detail::SetMissingError(host);
  return false;
}

// Copies a file to another volume and removes the original.
bool CopyAcross(const std::string& from, const std::string& to, const struct stat& st) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailErrno();
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    ::close(in);
    return FailErrno();
  }
  std::vector<char> buffer(1 << 20);
  bool ok = true;
  for (;;) {
    const ssize_t count = ::read(in, buffer.data(), buffer.size());
    if (count == 0) break;
    if (count < 0 || ::write(out, buffer.data(), static_cast<std::size_t>(count)) != count) {
      ok = FailErrno();
      break;
    }
  }
  ::close(in);
  // Some file systems report a failed write only at close, so this result counts too. An error
  // from the loop is kept, as ok is then already false.
  if (::close(out) != 0 && ok) ok = FailErrno();
  if (!ok) {
    ::unlink(to.c_str());
    return false;
  }
  // The original goes last, once the copy is complete and closed, so a failed copy leaves it in
  // place.
  return ::unlink(from.c_str()) == 0 || FailErrno();
}

constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingRenames[] = L"PendingFileRenameOperations";

// Appends the pair (NT paths; an empty target deletes) to the multi-string
// that the machine's restart carries out.
bool RecordPendingRename(const wchar_t* from, const wchar_t* to) {
  WindowsPath source, target;
  // Both paths are parsed before the key is opened, so a malformed one leaves the registry
  // untouched. Neither file has to exist at this point.
  if (!ParseWindowsPath(from, source)) return false;
  if (to != nullptr && !ParseWindowsPath(to, target)) return false;
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyEx(HKEY_LOCAL_MACHINE, kSessionManager, 0, nullptr, 0,
                                  Win32::KEY_QUERY_VALUE | Win32::KEY_SET_VALUE, nullptr, &key, nullptr);
  if (status != Win32::ERROR_SUCCESS) return Fail(status);
  std::vector<std::uint8_t> data;
  std::uint32_t size = 0, type = 0;
  // The first query only asks for type and size. A missing value, or one of another type, means
  // starting from an empty list.
  if (RegQueryValueEx(key, kPendingRenames, nullptr, &type, nullptr, &size) == Win32::ERROR_SUCCESS &&
      type == Win32::REG_MULTI_SZ && size >= 2) {
    data.resize(size);
    RegQueryValueEx(key, kPendingRenames, nullptr, &type, data.data(), &size);
    data.resize(size);
    while (data.size() >= 2 && data[data.size() - 1] == 0 && data[data.size() - 2] == 0) data.resize(data.size() - 2);
  }
  auto append = [&data](const std::wstring& text) {
    for (wchar_t unit : text) {
      // Stores each UTF-16 unit low byte first: L'A' (0x0041) becomes 41 00.
      data.push_back(static_cast<std::uint8_t>(unit));
      data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    data.push_back(0);
    data.push_back(0);
  };
  append(L"\\??\\" + source.ToString());
  append(to != nullptr ? L"\\??\\" + target.ToString() : std::wstring());
  data.push_back(0);
  data.push_back(0);
  status = RegSetValueEx(key, kPendingRenames, 0, Win32::REG_MULTI_SZ, data.data(),
                         static_cast<std::uint32_t>(data.size()));
  RegCloseKey(key);
  return status == Win32::ERROR_SUCCESS || Fail(status);
}

}  // namespace

bool DeleteFileW(const wchar_t* path) {
  std::string host;
  struct stat st;
  if (path == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (!WindowsPathToHost(path, host) || !LstatOrMissing(host, st)) return false;
  // A folder, or a link that counts as one, is left to RemoveDirectoryW.
  if (IsFolderLike(host, st) || IsReadOnly(host, st)) return Fail(Win32::ERROR_ACCESS_DENIED);
  if (!S_ISLNK(st.st_mode) && DeleteDenied(host)) return Fail(Win32::ERROR_SHARING_VIOLATION);
  return ::unlink(host.c_str()) == 0 || FailErrno();
}

namespace {

bool MakeDirectory(const wchar_t* path, mode_t mode) {
  std::string host;
  if (path == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (!WindowsPathToHost(path, host)) return false;
  if (::mkdir(host.c_str(), mode) == 0) return true;
  // mkdir gives ENOENT when a parent folder is missing, hence ERROR_PATH_NOT_FOUND; an existing
  // entry gives ERROR_ALREADY_EXISTS.
  return errno == ENOENT ? Fail(Win32::ERROR_PATH_NOT_FOUND) : FailErrno(false);
}

}  // namespace

bool CreateDirectoryW(const wchar_t* path) { return MakeDirectory(path, 0777); }

// The mode applies from creation on, so there is no moment at which group or others have rights to
// the folder.
bool CreatePrivateDirectoryW(const wchar_t* path) { return MakeDirectory(path, 0700); }

bool MakeFilePrivateW(const wchar_t* path) {
  std::string host;
  struct stat st;
  if (path == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (!WindowsPathToHost(path, host) || !LstatOrMissing(host, st)) return false;
  // chmod follows links, so a link must be refused here or its target's mode would change.
  if (!S_ISREG(st.st_mode)) return Fail(Win32::ERROR_ACCESS_DENIED);
  return ::chmod(host.c_str(), 0600) == 0 || FailErrno();
}

bool RemoveDirectoryW(const wchar_t* path) {
  std::string host;
  struct stat st;
  if (path == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (!WindowsPathToHost(path, host) || !LstatOrMissing(host, st)) return false;
  if (S_ISLNK(st.st_mode)) {
    if (!IsFolderLike(host, st)) return Fail(Win32::ERROR_DIRECTORY);
    // Unlinking takes away the link alone; the folder it names and its contents stay.
    return ::unlink(host.c_str()) == 0 || FailErrno();
  }
  if (!S_ISDIR(st.st_mode)) return Fail(Win32::ERROR_DIRECTORY);
  if (Detail::ReadStoredAttributes(host) & Win32::FILE_ATTRIBUTE_READONLY) return Fail(Win32::ERROR_ACCESS_DENIED);
  if (::rmdir(host.c_str()) == 0) return true;
  // POSIX lets rmdir report a folder that isn't empty with either code.
  return errno == ENOTEMPTY || errno == EEXIST ? Fail(Win32::ERROR_DIR_NOT_EMPTY) : FailErrno();
}

bool MoveFileExW(const wchar_t* from, const wchar_t* to, std::uint32_t flags) {
  if (from == nullptr || (to == nullptr && (flags & Win32::MOVEFILE_DELAY_UNTIL_REBOOT) == 0)) {
    return Fail(Win32::ERROR_INVALID_PARAMETER);
  }
  if (flags & Win32::MOVEFILE_DELAY_UNTIL_REBOOT) return RecordPendingRename(from, to);
  std::string source, target;
  struct stat st, targetSt;
  if (!WindowsPathToHost(from, source) || !LstatOrMissing(source, st)) return false;
  if (!WindowsPathToHost(to, target)) return false;
  if (!S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode) && DeleteDenied(source)) {
    return Fail(Win32::ERROR_SHARING_VIOLATION);
  }
  const bool targetExists = ::lstat(target.c_str(), &targetSt) == 0;
  // Renaming a name to itself in another case is allowed.
  const bool sameFile = targetExists && targetSt.st_ino == st.st_ino && targetSt.st_dev == st.st_dev;
  if (targetExists && !sameFile) {
    if ((flags & Win32::MOVEFILE_REPLACE_EXISTING) == 0) return Fail(Win32::ERROR_ALREADY_EXISTS);
    // Even with MOVEFILE_REPLACE_EXISTING a folder replaces nothing, and neither a folder nor a
    // read-only file is replaced.
    if (S_ISDIR(st.st_mode) || IsFolderLike(target, targetSt) || IsReadOnly(target, targetSt)) {
      return Fail(Win32::ERROR_ACCESS_DENIED);
    }
    if (!S_ISLNK(targetSt.st_mode) && DeleteDenied(target)) return Fail(Win32::ERROR_SHARING_VIOLATION);
  }
  // With a free target name, RENAME_NOREPLACE stops the move if someone creates the name after the
  // lstat above. A different existing target has passed the replace checks and gets 0. Renaming an
  // entry to itself also passes 0 in the call below, because its existing name would otherwise
  // give EEXIST.
  const unsigned mode = targetExists && !sameFile ? 0 : RENAME_NOREPLACE;
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), sameFile ? 0 : mode) == 0) return true;
  // A file system without RENAME_NOREPLACE answers EINVAL, and plain rename is tried. If that
  // fails too, errno is now its error, and the tests below act on it.
  if (errno == EINVAL && mode != 0 && ::rename(source.c_str(), target.c_str()) == 0) return true;
  if (errno == EXDEV) {
    if ((flags & Win32::MOVEFILE_COPY_ALLOWED) == 0 || !S_ISREG(st.st_mode)) {
      return Fail(Win32::ERROR_NOT_SAME_DEVICE);
    }
    return CopyAcross(source, target, st);
  }
  if (errno == ENOENT) return Fail(Win32::ERROR_PATH_NOT_FOUND);
  return errno == EEXIST ? Fail(Win32::ERROR_ALREADY_EXISTS) : FailErrno();
}

bool CreateHardLinkW(const wchar_t* link, const wchar_t* existing) {
  std::string linkHost, existingHost;
  struct stat st;
  if (link == nullptr || existing == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (!WindowsPathToHost(existing, existingHost) || !LstatOrMissing(existingHost, st)) return false;
  if (!WindowsPathToHost(link, linkHost)) return false;
  if (S_ISDIR(st.st_mode)) return Fail(Win32::ERROR_ACCESS_DENIED);
  // On Linux this call doesn't follow links, so linking to one makes a second name for the link
  // itself.
  if (::link(existingHost.c_str(), linkHost.c_str()) == 0) return true;
  if (errno == ENOENT) return Fail(Win32::ERROR_PATH_NOT_FOUND);
  return FailErrno(false);
}

std::uint32_t GetFileAttributesW(const wchar_t* path) {
  std::string host;
  struct stat st;
  if (path == nullptr || !WindowsPathToHost(path, host) || !LstatOrMissing(host, st)) {
    if (path == nullptr) SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return Win32::INVALID_FILE_ATTRIBUTES;
  }
  return Detail::WindowsAttributes(host, st);
}

// Replaces the whole stored set except the sparse bit: with 0x200 (sparse) stored, passing 0x1
// (read-only) stores 0x201, and passing 0x200 for a file without that bit stores 0. Setting
// read-only leaves the host's mode alone; clearing it on a file with mode 0444 gives 0444 | 0200 =
// 0644.
bool SetFileAttributesW(const wchar_t* path, std::uint32_t attributes) {
  std::string host;
  struct stat st;
  if (path == nullptr) return Fail(Win32::ERROR_INVALID_PARAMETER);
  if (!WindowsPathToHost(path, host) || !LstatOrMissing(host, st)) return false;
  if (S_ISLNK(st.st_mode)) return true;  // links keep no attributes of their own here
  // The sparse bit is the file's state, not an attribute that is set.
  const std::uint32_t stored = (attributes & ~Win32::FILE_ATTRIBUTE_SPARSE_FILE) |
                               (Detail::ReadStoredAttributes(host) & Win32::FILE_ATTRIBUTE_SPARSE_FILE);
  if (!Detail::WriteStoredAttributes(host, stored)) return FailErrno();
  // A file that the host itself keeps read-only gets its write bit back.
  if (S_ISREG(st.st_mode) && (attributes & Win32::FILE_ATTRIBUTE_READONLY) == 0 && (st.st_mode & 0222) == 0) {
    ::chmod(host.c_str(), st.st_mode | S_IWUSR);
  }
  return true;
}

}  // namespace Platform
