#include "platform/linux/msi/engine/work_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "platform/linux/msi/engine/names.h"
#include "platform/machine/machine_root.h"

namespace Platform::MsiEngine {
namespace {

namespace fs = std::filesystem;

// The folder opened and locked; -1 when it is missing or another run holds it.
int LockWorkFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

std::string WorkFoldersPath() { return GetMachineRoot() + "/installer-work"; }

void RemoveStaleWorkFolders() {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(WorkFoldersPath(), error)) {
    if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
    const int fd = LockWorkFolder(entry.path().string());
    if (fd < 0) continue;  // in use
    // Removed while locked: its run cannot come back to it.
    fs::remove_all(entry.path(), error);
    ::close(fd);
  }
}

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  std::error_code error;
  fs::remove_all(path_, error);
  if (fd_ >= 0) ::close(fd_);
}

bool WorkFolder::Create() {
  RemoveStaleWorkFolders();
  const std::string hex = RandomHex(8);
  if (hex.empty()) return false;
  const std::string path = WorkFoldersPath() + "/" + hex;
  std::error_code error;
  if (!fs::create_directories(path, error)) return false;
  fd_ = LockWorkFolder(path);
  path_ = path;
  return fd_ >= 0;
}

}  // namespace Platform::MsiEngine
