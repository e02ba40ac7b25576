#include "platform/linux/msi/engine/work_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/linux/msi/engine/files.h"
#include "platform/linux/msi/engine/journal.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/machine/machine_root.h"
#include "platform/machine/machine_text.h"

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

// Undoes the journaled changes of a dead run whose records were not
// committed; false when the folder must stay (a file could not be put back,
// or its journal or the machine database cannot be read).
bool RollBackDeadRun(const std::string& folder, std::vector<std::wstring>& log) {
  const std::optional<std::vector<FileStep>> steps = ReadJournal(folder);
  if (steps && steps->empty()) return true;
  const std::wstring named = L" (work folder " + Utf8ToUtf16Units(folder) + L")";
  const std::optional<bool> committed = steps ? RecordsCommitted(folder) : std::nullopt;
  if (!committed) {
    log.push_back(L"Windows Installer cannot tell what an interrupted installation changed" + named +
                  L"; no installation starts until it can.");
    return false;
  }
  if (*committed) return true;
  bool whole = true;
  for (auto step = steps->rbegin(); step != steps->rend(); ++step) {
    if (UndoFileStep(*step)) continue;
    whole = false;
    log.push_back(KeptFileText({step->path, step->aside}));
  }
  log.push_back(whole ? L"Windows Installer rolled back an interrupted installation" + named + L"."
                      : L"Windows Installer could not wholly roll back an interrupted installation" + named +
                            L"; no installation starts until it can.");
  return whole;
}

void RemoveWorkFolder(const std::string& folder) {
  std::error_code error;
  // The journal goes first: a removal that a kill cuts short leaves nothing
  // to undo again.
  fs::remove(JournalPath(folder), error);
  fs::remove_all(folder, error);
}

}  // namespace

std::string WorkFoldersPath() { return GetMachineRoot() + "/installer-work"; }

StaleWorkFolders RemoveStaleWorkFolders() {
  StaleWorkFolders stale;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(WorkFoldersPath(), error)) {
    if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
    const std::string folder = entry.path().string();
    const int fd = LockWorkFolder(folder);
    if (fd < 0) continue;  // in use
    // Removed while locked: its run cannot come back to it.
    if (RollBackDeadRun(folder, stale.log)) {
      RemoveWorkFolder(folder);
    } else {
      stale.allRemoved = false;
    }
    ::close(fd);
  }
  return stale;
}

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  if (settled_ || (::access(JournalPath(path_).c_str(), F_OK) != 0 && errno == ENOENT)) RemoveWorkFolder(path_);
  if (fd_ >= 0) ::close(fd_);
}

bool WorkFolder::Create() {
  StaleWorkFolders stale = RemoveStaleWorkFolders();
  recovered_ = std::move(stale.log);
  if (!stale.allRemoved) return false;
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
