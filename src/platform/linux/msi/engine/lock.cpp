#include "platform/linux/msi/engine/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>

#include "platform/machine/machine_root.h"

namespace Platform::MsiEngine {
namespace {

// Threads of one process share their flock, so the process keeps its own flag too.
std::atomic<bool> processBusy{false};

}  // namespace

std::string InstallerLockPath() { return GetMachineRoot() + "/installer.lock"; }

InstallerLock::~InstallerLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the flock
  if (held_) processBusy.store(false);
}

bool InstallerLock::TryAcquire() {
  if (processBusy.exchange(true)) return false;
  held_ = true;
  fd_ = ::open(InstallerLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  held_ = false;
  processBusy.store(false);
  return false;
}

}  // namespace Platform::MsiEngine
