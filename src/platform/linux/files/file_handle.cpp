/*
 * Implements Windows file handles over host descriptors. CreateFileW settles what the path is and
 * what the disposition allows, opens a descriptor, registers the share mode and puts a FileObject
 * behind the handle; the other calls look that object up again. The access asked for is checked
 * against the object, since the descriptor itself may allow more. Reads, writes and chunk copies
 * use the descriptor's own position, which SetFilePointer moves, and first ask the host whether
 * another handle's lock is in the way. Byte-range locks are kept twice, at the host and in the
 * object's list, and lockMutex keeps the two in step.
 */
#include "platform/files/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string>

#include "platform/linux/threading/event_object.h"
#include "platform/linux/files/file_creation_time.h"
#include "platform/linux/files/file_handle_object.h"
#include "platform/linux/files/volume_handle.h"
#include "platform/linux/files/file_host.h"
#include "platform/linux/files/file_share.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_io.h"

namespace Platform {
namespace {

using Detail::FileObject;

// One of these bits is enough to count as reading; GENERIC_ALL belongs to all three masks.
constexpr std::uint32_t kReadAccess = Win32::GENERIC_READ | Win32::GENERIC_ALL | Win32::FILE_READ_DATA;
constexpr std::uint32_t kWriteAccess =
    Win32::GENERIC_WRITE | Win32::GENERIC_ALL | Win32::FILE_WRITE_DATA | Win32::FILE_APPEND_DATA;
constexpr std::uint32_t kDeleteAccess = Win32::DELETE | Win32::GENERIC_ALL;
// One system call moves at most this much.
constexpr std::size_t kMaxTransfer = 1u << 30;

std::shared_ptr<FileObject> LookupFile(HANDLE file) { return Detail::LookupHandleAs<FileObject>(file); }

// Opens a regular file for data: read-write whenever the host allows, so that
// both kinds of byte-range lock can be taken whatever access was asked for.
int OpenData(const std::string& host, int createFlags, bool writes) {
  int fd = ::open(host.c_str(), O_RDWR | O_CLOEXEC | createFlags, 0666);
  // Only failures that a read-only open may get past are tried again. CreateFileW passes `writes`
  // as true for a missing file too, so creation has no second try. A handle opened for reading
  // alone often has a writable descriptor, which is why callers must check `access`.
  if (fd < 0 && !writes && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
    fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | createFlags, 0666);
  }
  return fd;
}

// The range of a byte-range lock as the host keeps it (below the share
// registration bytes); false when the range is empty there.
bool HostRange(std::uint64_t offset, std::uint64_t length, struct flock& lock) {
  const auto limit = static_cast<std::uint64_t>(Detail::kShareLockBase);
  if (length == 0 || offset >= limit) return false;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  // To the host a length of 0 means "to the end of the file", so empty ranges are turned away
  // above. A range that crosses the limit is cut: 100 bytes starting 10 below it become 10.
  lock.l_len = static_cast<off_t>(std::min(length, limit - offset));
  return true;
}

// Whether another handle's lock stands in the way of moving `size` bytes at
// the current position (exclusive locks block reads, any lock blocks writes).
bool BlockedByLock(const FileObject& object, std::uint64_t size, bool writing) {
  const off_t position = ::lseek(object.fd, 0, SEEK_CUR);
  // Zeroed because the host demands l_pid 0 for locks that belong to an open file description.
  struct flock lock = {};
  // A descriptor without a position, or a range with no part at the host, has nothing to collide
  // with.
  if (position < 0 || !HostRange(static_cast<std::uint64_t>(position), size, lock)) return false;
  // The host is asked as if this lock were to be taken: a read lock collides with write locks, a
  // write lock with both kinds. Locks of this same descriptor never collide, so a handle is not
  // stopped by its own.
  lock.l_type = writing ? F_WRLCK : F_RDLCK;
  return ::fcntl(object.fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Whether the handle was opened to move bytes that way, on a plain file.
bool MayTransfer(const FileObject& object, bool writing) {
  return (object.access & (writing ? kWriteAccess : kReadAccess)) != 0 && !object.directory && !object.link;
}

// The file of a handle about to move `size` bytes at its position; null, with
// the last error set, when it may not.
std::shared_ptr<FileObject> TransferringFile(HANDLE file, std::uint32_t size, bool writing) {
  auto object = LookupFile(file);
  if (!object) return nullptr;
  if (!MayTransfer(*object, writing)) {
    SetLastError(Win32::ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (BlockedByLock(*object, size, writing)) {
    SetLastError(Win32::ERROR_LOCK_VIOLATION);
    return nullptr;
  }
  return object;
}

// Holds the hook that CopyFileChunk asks before copying; null means there is none. It is atomic,
// so it may be changed while another thread copies.
std::atomic<bool (*)()>& ChunkCopyHook() {
  static std::atomic<bool (*)()> hook{nullptr};
  return hook;
}

bool ApplyHostLock(int fd, const Detail::HeldLock& held, short type, bool wait) {
  struct flock lock = {};
  // A range with no part at the host counts as locked: it then lives only in the handle's own
  // list, where other handles do not see it.
  if (!HostRange(held.offset, held.length, lock)) return true;
  lock.l_type = type;
  int result;
  do {
    // A signal can interrupt the wait, so the call is repeated until it succeeds or fails for
    // another reason.
    result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool Overlaps(const Detail::HeldLock& a, std::uint64_t offset, std::uint64_t length) {
  // The ranges are half open: 10 bytes at 0 and 5 bytes at 10 touch but do not overlap. The sums
  // cannot wrap, because LockFileEx rejects such ranges before they get here or into the list.
  return a.length != 0 && length != 0 && a.offset < offset + length && offset < a.offset + a.length;
}

}  // namespace

namespace Detail {

FileObject::~FileObject() {
  // Closing the descriptor also makes the host drop the byte-range locks taken through it.
  if (fd >= 0) ::close(fd);
}

}  // namespace Detail

HANDLE CreateFileW(const wchar_t* path, std::uint32_t access, std::uint32_t shareMode,
                   std::uint32_t disposition, std::uint32_t flagsAndAttributes) {
  if (path == nullptr || disposition < Win32::CREATE_NEW || disposition > Win32::TRUNCATE_EXISTING) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (Detail::IsVolumeName(path)) return Detail::OpenVolume(path, access);
  std::string host;
  if (!WindowsPathToHost(path, host)) return nullptr;
  const bool reads = (access & kReadAccess) != 0;
  const bool writes = (access & kWriteAccess) != 0;
  const bool openLink = (flagsAndAttributes & Win32::FILE_FLAG_OPEN_REPARSE_POINT) != 0;

  struct stat st;
  bool exists = ::lstat(host.c_str(), &st) == 0;
  // Unless the link itself is wanted, `st` now describes its target, so S_ISLNK further down means
  // that a link is to be opened as such. A link whose target is missing counts as not existing.
  if (exists && S_ISLNK(st.st_mode) && !openLink) exists = ::stat(host.c_str(), &st) == 0;
  const bool creates = disposition == Win32::CREATE_NEW || disposition == Win32::CREATE_ALWAYS ||
                       disposition == Win32::OPEN_ALWAYS;
  if (exists && disposition == Win32::CREATE_NEW) {
    SetLastError(Win32::ERROR_FILE_EXISTS);
    return nullptr;
  }
  if (!exists && !creates) {
    Detail::SetMissingError(host);
    return nullptr;
  }
  const bool truncates = disposition == Win32::CREATE_ALWAYS || disposition == Win32::TRUNCATE_EXISTING;
  // The read-only attribute stops writing and truncating a file, but not opening a folder with
  // write access.
  if (exists && (writes || truncates) && (Detail::WindowsAttributes(host, st) & Win32::FILE_ATTRIBUTE_READONLY) &&
      !S_ISDIR(st.st_mode)) {
    SetLastError(Win32::ERROR_ACCESS_DENIED);
    return nullptr;
  }

  auto object = std::make_shared<FileObject>();
  object->host = host;
  object->access = access;
  int fd = -1;
  bool registers = true;
  if (exists && S_ISLNK(st.st_mode)) {
    // This gives a descriptor of the link itself. It can be asked for information but takes no
    // locks, so there is no share mode to register.
    fd = ::open(host.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    object->link = true;
    registers = false;
  } else if (exists && S_ISDIR(st.st_mode)) {
    // A folder opens only with backup semantics, and there is nothing in it to truncate.
    if ((flagsAndAttributes & Win32::FILE_FLAG_BACKUP_SEMANTICS) == 0 || truncates) {
      SetLastError(Win32::ERROR_ACCESS_DENIED);
      return nullptr;
    }
    fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder the user may not read can still be opened as a bare reference, good for asking
    // about it, though again without a share registration.
    if (fd < 0 && errno == EACCES) {
      fd = ::open(host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      registers = false;
    }
    object->directory = true;
  } else if (exists && !S_ISREG(st.st_mode)) {
    // Devices, pipes and sockets are referred to without a real open, which could block or act on
    // the device.
    fd = ::open(host.c_str(), O_PATH | O_CLOEXEC);
    registers = false;
  } else {
    // O_EXCL makes CREATE_NEW fail when someone else creates the file after the lstat above.
    const int createFlags = exists ? 0 : (O_CREAT | (disposition == Win32::CREATE_NEW ? O_EXCL : 0));
    fd = OpenData(host, createFlags, writes || !exists);
    if (fd < 0 && !exists && errno == ENOENT) {
      Detail::SetMissingError(host);
      return nullptr;
    }
    if (fd >= 0 && !exists) {
      // The attributes follow the open, so a new file can be marked read-only while this handle
      // keeps its right to write.
      Detail::WriteStoredAttributes(host, flagsAndAttributes & Detail::kStoredAttributes);
    }
  }
  if (fd < 0) {
    Detail::SetLastErrorFromErrno();
    return nullptr;
  }
  // From here on the object owns the descriptor, and the returns below close it by dropping the
  // object.
  object->fd = fd;
  if (registers) {
    Detail::ShareRequest request;
    request.reads = reads;
    request.writes = writes;
    request.deletes = (access & kDeleteAccess) != 0;
    // Windows names what others may do, the request what they may not: a share bit that is absent
    // becomes a denial.
    request.deniesRead = (shareMode & Win32::FILE_SHARE_READ) == 0;
    request.deniesWrite = (shareMode & Win32::FILE_SHARE_WRITE) == 0;
    request.deniesDelete = (shareMode & Win32::FILE_SHARE_DELETE) == 0;
    if (!Detail::RegisterShare(fd, request)) {
      SetLastError(Win32::ERROR_SHARING_VIOLATION);
      return nullptr;
    }
  }
  // Truncation waits for the share registration. Emptying the file as part of the open would
  // destroy its contents even when the call then ends in a sharing violation.
  if (exists && truncates && !object->directory && ::ftruncate(fd, 0) != 0) {
    Detail::SetLastErrorFromErrno();
    return nullptr;
  }
  HANDLE handle = Detail::InsertHandle(object);
  if (handle != nullptr) {
    const bool existed = exists && (disposition == Win32::CREATE_ALWAYS || disposition == Win32::OPEN_ALWAYS);
    // The last error is set on success too: it is how a caller of CREATE_ALWAYS or OPEN_ALWAYS
    // learns whether the file was already there.
    SetLastError(existed ? Win32::ERROR_ALREADY_EXISTS : Win32::ERROR_SUCCESS);
  }
  return handle;
}

bool ReadFile(HANDLE file, void* buffer, std::uint32_t size, std::uint32_t* done) {
  if (done != nullptr) *done = 0;
  auto object = TransferringFile(file, size, false);
  if (!object) return false;
  std::uint32_t total = 0;
  auto* bytes = static_cast<char*>(buffer);
  // The host may return less than asked, so reading goes on until `size` bytes or the end of the
  // file. At the end the call still succeeds, with a smaller count or 0.
  while (total < size) {
    const ssize_t count = ::read(object->fd, bytes + total, std::min<std::size_t>(size - total, kMaxTransfer));
    if (count < 0) {
      if (errno == EINTR) continue;
      Detail::SetLastErrorFromErrno();
      // What was read before the failure is reported, since the position has already moved past
      // it.
      if (done != nullptr) *done = total;
      return false;
    }
    if (count == 0) break;
    total += static_cast<std::uint32_t>(count);
  }
  if (done != nullptr) *done = total;
  return true;
}

bool WriteFile(HANDLE file, const void* data, std::uint32_t size, std::uint32_t* done) {
  if (done != nullptr) *done = 0;
  auto object = TransferringFile(file, size, true);
  if (!object) return false;
  std::uint32_t total = 0;
  const auto* bytes = static_cast<const char*>(data);
  while (total < size) {
    const ssize_t count = ::write(object->fd, bytes + total, std::min<std::size_t>(size - total, kMaxTransfer));
    // An interrupted write moved nothing and is simply repeated; a short one goes on from `total`.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // A write that moves nothing has run out of room.
      if (count == 0) errno = ENOSPC;
      Detail::SetLastErrorFromErrno();
      if (done != nullptr) *done = total;
      return false;
    }
    total += static_cast<std::uint32_t>(count);
  }
  if (done != nullptr) *done = total;
  return true;
}

bool CopyFileChunk(HANDLE source, HANDLE target, std::uint32_t size, std::uint32_t* done) {
  if (done != nullptr) *done = 0;
  auto from = LookupFile(source);
  auto to = LookupFile(target);
  if (!from || !to) return false;
  if (!MayTransfer(*from, false) || !MayTransfer(*to, true)) {
    SetLastError(Win32::ERROR_ACCESS_DENIED);
    return false;
  }
  // Both files are checked at their current positions, the same ones the copy below starts from.
  if (BlockedByLock(*from, size, false) || BlockedByLock(*to, size, true)) {
    SetLastError(Win32::ERROR_LOCK_VIOLATION);
    return false;
  }
  struct stat fromStatus;
  struct stat toStatus;
  bool (*hook)() = ChunkCopyHook().load();
  // The host copies between regular files only. The hook comes last, so it is asked only when the
  // files would qualify; its `false` gives the same answer as a host that cannot copy.
  if (::fstat(from->fd, &fromStatus) != 0 || ::fstat(to->fd, &toStatus) != 0 || !S_ISREG(fromStatus.st_mode) ||
      !S_ISREG(toStatus.st_mode) || (hook != nullptr && !hook())) {
    SetLastError(Win32::ERROR_NOT_SUPPORTED);
    return false;
  }
  std::uint32_t total = 0;
  while (total < size) {
    // Null offsets make the host use and advance both file positions, as ReadFile and WriteFile
    // would.
    const ssize_t count = ::copy_file_range(from->fd, nullptr, to->fd, nullptr, size - total, 0);
    if (count < 0) {
      if (errno == EINTR) continue;
      const bool refused = errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                           errno == EBADF || errno == ETXTBSY;
      // ERROR_NOT_SUPPORTED means that nothing has moved, so a caller can carry the same bytes
      // over with ReadFile and WriteFile. After a partial copy the host's own error is given
      // instead, with the count in `done`.
      if (total == 0 && refused) {
        SetLastError(Win32::ERROR_NOT_SUPPORTED);
      } else {
        Detail::SetLastErrorFromErrno();
      }
      if (done != nullptr) *done = total;
      return false;
    }
    // The source has ended: success, with fewer bytes than asked.
    if (count == 0) break;
    total += static_cast<std::uint32_t>(count);
  }
  if (done != nullptr) *done = total;
  return true;
}

void SetFileChunkCopyHookForTesting(bool (*hook)()) { ChunkCopyHook().store(hook); }

std::uint32_t SetFilePointer(HANDLE file, std::int32_t distanceLow, std::int32_t* distanceHigh,
                             std::uint32_t method) {
  auto object = LookupFile(file);
  if (!object) return Win32::INVALID_SET_FILE_POINTER;
  std::int64_t distance = distanceLow;
  if (distanceHigh != nullptr) {
    // With a high part, the low part is its unsigned lower half; without one, it is a signed
    // distance. A low part of -1 moves back by 1 when distanceHigh is null, but forward by
    // 4294967295 when the high part is 0.
    distance = static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32 |
                                         static_cast<std::uint32_t>(distanceLow));
  }
  const int whence = method == Win32::FILE_END ? SEEK_END : method == Win32::FILE_CURRENT ? SEEK_CUR : SEEK_SET;
  if (method > Win32::FILE_END) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return Win32::INVALID_SET_FILE_POINTER;
  }
  const off_t position = ::lseek(object->fd, distance, whence);
  if (position < 0) {
    // The method has been checked, so EINVAL here means a position before the start of the file.
    SetLastError(errno == EINVAL ? Win32::ERROR_NEGATIVE_SEEK : Detail::Win32FromErrno(errno));
    return Win32::INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh != nullptr) *distanceHigh = static_cast<std::int32_t>(static_cast<std::uint64_t>(position) >> 32);
  // Position 4294967295 has the same low half as INVALID_SET_FILE_POINTER. The cleared error lets
  // a caller tell that result from a failure.
  SetLastError(Win32::ERROR_SUCCESS);
  return static_cast<std::uint32_t>(position);
}

bool SetEndOfFile(HANDLE file) {
  auto object = LookupFile(file);
  if (!object) return false;
  if ((object->access & kWriteAccess) == 0) {
    SetLastError(Win32::ERROR_ACCESS_DENIED);
    return false;
  }
  const off_t position = ::lseek(object->fd, 0, SEEK_CUR);
  // A position past the end makes the file longer, and the new part reads as zeros.
  if (position < 0 || ::ftruncate(object->fd, position) != 0) {
    Detail::SetLastErrorFromErrno();
    return false;
  }
  return true;
}

bool FlushFileBuffers(HANDLE file) {
  auto object = LookupFile(file);
  if (!object) return false;
  if ((object->access & kWriteAccess) == 0) {
    SetLastError(Win32::ERROR_ACCESS_DENIED);
    return false;
  }
  // Writes out the data and what is needed to read it back, such as the size, but not necessarily
  // the file's times.
  if (::fdatasync(object->fd) != 0) {
    Detail::SetLastErrorFromErrno();
    return false;
  }
  return true;
}

bool LockFileEx(HANDLE file, std::uint32_t flags, std::uint32_t lengthLow, std::uint32_t lengthHigh,
                std::uint64_t offset) {
  auto object = LookupFile(file);
  if (!object) return false;
  if ((object->access & (kReadAccess | kWriteAccess)) == 0 || object->directory || object->link) {
    SetLastError(Win32::ERROR_ACCESS_DENIED);
    return false;
  }
  const std::uint64_t length = static_cast<std::uint64_t>(lengthHigh) << 32 | lengthLow;
  // A range must not wrap: length 2 at the highest offset would end at 1. Overlaps relies on this.
  if (length != 0 && offset + length < offset) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  const bool exclusive = (flags & Win32::LOCKFILE_EXCLUSIVE_LOCK) != 0;
  const bool wait = (flags & Win32::LOCKFILE_FAIL_IMMEDIATELY) == 0;
  std::lock_guard lock(object->lockMutex);
  // The handle's own locks: Windows locks do not nest on one handle.
  for (const Detail::HeldLock& held : object->locks) {
    // The host would not object to these, as a new lock on the same descriptor replaces the old
    // one. Two shared locks may overlap; any overlap with an exclusive one is refused.
    if (Overlaps(held, offset, length) && (exclusive || held.exclusive)) {
      SetLastError(Win32::ERROR_LOCK_VIOLATION);
      return false;
    }
  }
  const Detail::HeldLock request{offset, length, exclusive};
  if (!ApplyHostLock(object->fd, request, exclusive ? F_WRLCK : F_RDLCK, wait)) {
    // The host reports a lock held by someone else with either of these codes.
    SetLastError(errno == EAGAIN || errno == EACCES ? Win32::ERROR_LOCK_VIOLATION : Detail::Win32FromErrno(errno));
    return false;
  }
  // Recorded once the host has agreed, so the list names no lock that was refused.
  object->locks.push_back(request);
  return true;
}

bool UnlockFileEx(HANDLE file, std::uint32_t lengthLow, std::uint32_t lengthHigh, std::uint64_t offset) {
  auto object = LookupFile(file);
  if (!object) return false;
  const std::uint64_t length = static_cast<std::uint64_t>(lengthHigh) << 32 | lengthLow;
  std::lock_guard lock(object->lockMutex);
  auto found = std::find_if(object->locks.begin(), object->locks.end(), [&](const Detail::HeldLock& held) {
    // The range must match a held one exactly: a lock of 100 bytes cannot be released by its first
    // 50. Of several equal locks, one is released per call.
    return held.offset == offset && held.length == length;
  });
  if (found == object->locks.end()) {
    SetLastError(Win32::ERROR_NOT_LOCKED);
    return false;
  }
  // Copied because erasing invalidates `found`. The entry leaves the list before the loop below,
  // which would otherwise take the lock again.
  const Detail::HeldLock released = *found;
  object->locks.erase(found);
  ApplyHostLock(object->fd, released, F_UNLCK, false);
  // The host keeps one lock per byte: give back what other locks still hold.
  for (const Detail::HeldLock& held : object->locks) {
    // With shared locks of 100 bytes at 0 and at 50, releasing the first unlocks bytes 0 to 99 at
    // the host; taking the second again restores 50 to 99.
    if (Overlaps(held, released.offset, released.length)) {
      ApplyHostLock(object->fd, held, held.exclusive ? F_WRLCK : F_RDLCK, false);
    }
  }
  return true;
}

bool GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION& information) {
  auto object = LookupFile(file);
  if (!object) return false;
  struct stat st;
  struct statx sx = {};
  if (::fstat(object->fd, &st) != 0) {
    Detail::SetLastErrorFromErrno();
    return false;
  }
  // The call can succeed on a file system that records no birth time, so the returned mask has to
  // be checked as well.
  const bool haveBirth = ::statx(object->fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME);
  information = BY_HANDLE_FILE_INFORMATION{};
  information.dwFileAttributes = Detail::WindowsAttributes(object->host, st);
  information.ftLastAccessTime = Detail::FileTimeOf(st.st_atim);
  information.ftLastWriteTime = Detail::FileTimeOf(st.st_mtim);
  // The last-write time stands in for a missing birth time, so it must be filled in before this; a
  // time kept by SetFileTime wins over both.
  information.ftCreationTime = Detail::CreationTimeOf(
      object->host,
      haveBirth ? Detail::FileTimeOf({static_cast<time_t>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec)})
                : information.ftLastWriteTime);
  // The host's device and inode numbers serve as volume serial and file index, so two handles of
  // one file give equal values.
  information.dwVolumeSerialNumber = static_cast<std::uint32_t>(st.st_dev);
  information.nFileSizeHigh = static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size) >> 32);
  information.nFileSizeLow = static_cast<std::uint32_t>(st.st_size);
  information.nNumberOfLinks = static_cast<std::uint32_t>(st.st_nlink);
  information.nFileIndexHigh = static_cast<std::uint32_t>(st.st_ino >> 32);
  information.nFileIndexLow = static_cast<std::uint32_t>(st.st_ino);
  return true;
}

bool SetFileTime(HANDLE file, const std::uint64_t* creationTime, const std::uint64_t* lastAccessTime,
                 const std::uint64_t* lastWriteTime) {
  auto object = LookupFile(file);
  if (!object) return false;
  // A link keeps no attributes of its own: its creation time stays.
  if (creationTime != nullptr && *creationTime != 0 && !object->link &&
      !Detail::KeepCreationTime(object->host, *creationTime)) {
    Detail::SetLastErrorFromErrno();
    return false;
  }
  struct timespec times[2];
  // A time that is not given is left as it is by the host.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (lastAccessTime != nullptr && *lastAccessTime != 0) times[0] = Detail::TimespecOf(*lastAccessTime);
  if (lastWriteTime != nullptr && *lastWriteTime != 0) times[1] = Detail::TimespecOf(*lastWriteTime);
  // The path under /proc reaches the opened file even if it was renamed since, and works for
  // descriptors opened as bare references. A link has to be named by its own path, or its target's
  // times would change.
  const int result = object->link ? ::utimensat(AT_FDCWD, object->host.c_str(), times, AT_SYMLINK_NOFOLLOW)
                                  : ::utimensat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(object->fd)).c_str(),
                                                times, 0);
  if (result != 0) {
    Detail::SetLastErrorFromErrno();
    return false;
  }
  return true;
}

std::uint32_t GetFinalPathNameByHandleW(HANDLE file, wchar_t* buffer, std::uint32_t size, std::uint32_t /*flags*/) {
  auto object = LookupFile(file);
  if (!object) return 0;
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(object->fd);
  // The host keeps the current path of an open descriptor here. The result has no terminator, so
  // its length is passed on.
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) {
    Detail::SetLastErrorFromErrno();
    return 0;
  }
  std::wstring path = HostPathToWindows(std::string(target, static_cast<std::size_t>(length)));
  // A network path trades its first backslash for the UNC prefix: \\server\share becomes
  // \\?\UNC\server\share, while C:\a becomes \\?\C:\a.
  path = path.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC" + path.substr(1) : L"\\\\?\\" + path;
  const auto count = static_cast<std::uint32_t>(path.size());
  // When the buffer is too small the result counts the terminator, on success it does not. For the
  // 8 characters of \\?\C:\a, a size of 8 returns 9 and a size of 9 returns 8.
  if (buffer == nullptr || size <= count) return count + 1;
  path.copy(buffer, count);
  buffer[count] = L'\0';
  return count;
}

}  // namespace Platform
