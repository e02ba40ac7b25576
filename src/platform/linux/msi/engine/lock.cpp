#include "platform/linux/msi/engine/lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "platform/machine/machine_root.h"

namespace Platform::MsiEngine {
namespace {

// Threads of one process could each take a lock of their own description, so
// the process keeps its own flag too.
std::atomic<bool> processBusy{false};

struct flock WholeFileWriteLock() {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

}  // namespace

std::string InstallerLockPath() { return GetMachineRoot() + "/installer.lock"; }

InstallerLock::~InstallerLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
  if (held_) processBusy.store(false);
}

LockOutcome InstallerLock::TryAcquire() {
  if (processBusy.exchange(true)) return LockOutcome::HeldByAnother;
  held_ = true;
  const std::string path = InstallerLockPath();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  struct flock lock = WholeFileWriteLock();
  if (fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock) == 0) return LockOutcome::Held;
  const int error = errno;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  held_ = false;
  processBusy.store(false);
  // Only a lock that another holder has is another installation.
  if (error == EAGAIN || error == EACCES) return LockOutcome::HeldByAnother;
  problem_ = path + ": " + std::error_code(error, std::generic_category()).message();
  return LockOutcome::Unusable;
}

bool InstallationInProgress() {
  if (processBusy.load()) return true;
  const int fd = ::open(InstallerLockPath().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // no installation has ever run here
  struct flock probe = WholeFileWriteLock();
  const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

}  // namespace Platform::MsiEngine
