/*
 * Translates errno values to Win32 numbers and enforces Windows share modes with byte locks. Read,
 * write and delete each have a byte for holding the access and one for denying it; an open
 * conflicts when it wants what another denies or denies what another holds. RegisterShare tests
 * and then locks its bytes under a short whole-file lock, while OtherDeniesDelete only runs the
 * test for one byte.
 */
#include "platform/linux/files/file_share.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/system/last_error.h"

namespace Platform::Detail {
namespace {

constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
constexpr std::uint32_t kErrorNotSameDevice = 17;
constexpr std::uint32_t kErrorGenFailure = 31;
constexpr std::uint32_t kErrorDirNotEmpty = 145;
constexpr std::uint32_t kErrorBusy = 170;
constexpr std::uint32_t kErrorFilenameTooLong = 206;

// One byte per kind of access held or denied.
enum ShareByte : off_t {
  // These offsets are an agreement between processes: all that share files must use the same
  // numbers.
  kHoldsRead = 0,
  kHoldsWrite = 1,
  kDeniesRead = 2,
  kDeniesWrite = 3,
  kHoldsDelete = 4,
  kDeniesDelete = 5,
};

// A lock of the given type on one byte of the share-mode range.
struct flock ShareByte(short type, off_t byte) {
  // Zeroing matters, as open-file-description locks require l_pid to be 0. For kDeniesDelete the
  // start becomes 0x7FFFFFFFFFFFFF00 + 5.
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareLockBase + byte;
  lock.l_len = 1;
  return lock;
}

bool LockByteShared(int fd, off_t byte) {
  struct flock lock = ShareByte(F_RDLCK, byte);
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether another open file holds the byte. A file system without these
// locks has no share modes: nobody holds anything.
bool OtherHoldsByte(int fd, off_t byte) {
  // Asks about a write lock because that clashes with any other lock, whereas a read lock wouldn't
  // notice the read locks used here. F_OFD_GETLK places nothing and leaves F_UNLCK in l_type if
  // the byte is free. Locks of fd's own description don't count.
  struct flock lock = ShareByte(F_WRLCK, byte);
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

}  // namespace

std::uint32_t Win32FromErrno(int error, bool existsMeansFile) noexcept {
  switch (error) {
    case 0: return Win32::ERROR_SUCCESS;
    case ENOENT: return Win32::ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return Win32::ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: case ELOOP: case EISDIR: case ETXTBSY:
      return Win32::ERROR_ACCESS_DENIED;
    case EEXIST: return existsMeansFile ? Win32::ERROR_FILE_EXISTS : Win32::ERROR_ALREADY_EXISTS;
    case ENOSPC: case EDQUOT: case EFBIG: return Win32::ERROR_DISK_FULL;
    case EMFILE: case ENFILE: return kErrorTooManyOpenFiles;
    case EBADF: return Win32::ERROR_INVALID_HANDLE;
    case EINVAL: return Win32::ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case EXDEV: return kErrorNotSameDevice;
    case EBUSY: return kErrorBusy;
    case ENOMEM: return Win32::ERROR_NOT_ENOUGH_MEMORY;
    case EAGAIN: return Win32::ERROR_LOCK_VIOLATION;
    case EOPNOTSUPP: return Win32::ERROR_NOT_SUPPORTED;
    default: return kErrorGenFailure;
  }
}

void SetLastErrorFromErrno(bool existsMeansFile) noexcept {
  SetLastError(Win32FromErrno(errno, existsMeansFile));
}

bool RegisterShare(int fd, const ShareRequest& request) noexcept {
  // The whole-file flock makes check and registration one step for every opener.
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return true;  // no locks on this file system
  }
  // If A reads and denies writing, it locks bytes 0 and 3. B asking to write finds byte 3 taken
  // and is refused, while B asking only to read shares byte 0 with A.
  const bool conflict = (request.reads && OtherHoldsByte(fd, kDeniesRead)) ||
                        (request.writes && OtherHoldsByte(fd, kDeniesWrite)) ||
                        (request.deletes && OtherHoldsByte(fd, kDeniesDelete)) ||
                        (request.deniesRead && OtherHoldsByte(fd, kHoldsRead)) ||
                        (request.deniesWrite && OtherHoldsByte(fd, kHoldsWrite)) ||
                        (request.deniesDelete && OtherHoldsByte(fd, kHoldsDelete));
  if (!conflict) {
    if (request.reads) LockByteShared(fd, kHoldsRead);
    if (request.writes) LockByteShared(fd, kHoldsWrite);
    if (request.deletes) LockByteShared(fd, kHoldsDelete);
    if (request.deniesRead) LockByteShared(fd, kDeniesRead);
    if (request.deniesWrite) LockByteShared(fd, kDeniesWrite);
    if (request.deniesDelete) LockByteShared(fd, kDeniesDelete);
  }
  // Only the whole-file lock ends here; the byte locks are of a separate kind and stay.
  flock(fd, LOCK_UN);
  return !conflict;
}

bool OtherDeniesDelete(int fd) noexcept { return OtherHoldsByte(fd, kDeniesDelete); }

}  // namespace Platform::Detail
