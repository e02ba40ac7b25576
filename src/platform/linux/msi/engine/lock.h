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

enum class LockOutcome {
  Held,           // by this run, until the object goes
  HeldByAnother,  // another installation runs
  Unusable,       // the lock file cannot be made or locked: Problem() says why
};

class InstallerLock {
 public:
  InstallerLock() = default;
  InstallerLock(const InstallerLock&) = delete;
  InstallerLock& operator=(const InstallerLock&) = delete;
  ~InstallerLock();

  LockOutcome TryAcquire();
  // What made the lock unusable, for the log.
  const std::string& Problem() const { return problem_; }

 private:
  std::string problem_;
  int fd_ = -1;
  bool held_ = false;
};

// Whether an installation holds the lock now, in this process or another.
bool InstallationInProgress();

}  // namespace Platform::MsiEngine
