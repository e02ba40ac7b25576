#pragma once
#include <string>

// The machine-wide installer lock: one installation at a time across the
// processes that share a machine root, and across the threads of this
// process. It is an open-file-description lock on a file under the root, so a
// run that dies releases it, and another process can see that it is held
// without taking it (which would turn a concurrent installation away).
namespace Platform::MsiEngine {

// The lock file of the current machine.
std::string InstallerLockPath();

class InstallerLock {
 public:
  InstallerLock() = default;
  InstallerLock(const InstallerLock&) = delete;
  InstallerLock& operator=(const InstallerLock&) = delete;
  ~InstallerLock();

  // False when another installation holds the lock (or the file cannot be made).
  bool TryAcquire();

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Whether an installation holds the lock now, in this process or another.
bool InstallationInProgress();

}  // namespace Platform::MsiEngine
