#pragma once
#include <string>

// The machine-wide installer lock: one installation at a time across the
// processes that share a machine root (an flock on a file under the root),
// and across the threads of this process.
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

}  // namespace Platform::MsiEngine
