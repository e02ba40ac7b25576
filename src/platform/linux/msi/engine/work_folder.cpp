#include "platform/linux/msi/engine/work_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/linux/msi/engine/files.h"
#include "platform/linux/msi/engine/journal.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/machine/machine_root.h"
#include "platform/machine/machine_text.h"

namespace Platform::MsiEngine {
namespace {

namespace fs = std::filesystem;

std::atomic<bool (*)(const std::string&)> removalHook{nullptr};

std::wstring Named(const std::string& folder) { return L" (work folder " + Utf8ToUtf16Units(folder) + L")"; }

// The line for the log about a dead run's folder that stops every run.
std::wstring Stopped(const std::wstring& problem, const std::string& folder) {
  return L"Windows Installer " + problem + Named(folder) + L"; no installation starts until it can.";
}

// The folder opened and locked; -1 when it cannot be opened or another
// holder has it locked.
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
  const std::optional<bool> committed = steps ? RecordsCommitted(folder) : std::nullopt;
  if (!committed) {
    log.push_back(Stopped(L"cannot tell what an interrupted installation changed", folder));
    return false;
  }
  if (*committed) return true;
  bool whole = true;
  for (auto step = steps->rbegin(); step != steps->rend(); ++step) {
    if (UndoFileStep(*step)) continue;
    whole = false;
    log.push_back(KeptFileText({step->path, step->aside}));
  }
  log.push_back(whole ? L"Windows Installer rolled back an interrupted installation" + Named(folder) + L"."
                      : Stopped(L"could not wholly roll back an interrupted installation", folder));
  return whole;
}

int RemoveEntry(const char* path, const struct stat*, int, FTW*) { return ::remove(path) == 0 ? 0 : -1; }

bool RemoveWorkFolder(const std::string& folder) {
  if (auto hook = removalHook.load(); hook != nullptr && !hook(folder)) return false;
  // The journal goes first: a removal that a kill cuts short leaves nothing
  // to undo again.
  if (::unlink(JournalPath(folder).c_str()) != 0 && errno != ENOENT) return false;
  // Contents first, never through a link; a walk that runs out of memory
  // fails like any other (std::filesystem's would end the process).
  return ::nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

// A listing of a folder's entries that tells an error from its end.
class FolderEntries {
 public:
  explicit FolderEntries(const std::string& folder) : dir_(::opendir(folder.c_str())), error_(dir_ ? 0 : errno) {}
  ~FolderEntries() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  FolderEntries(const FolderEntries&) = delete;
  FolderEntries& operator=(const FolderEntries&) = delete;

  // The next name other than "." and ".."; null at the end or on an error.
  const char* Next() {
    while (dir_ != nullptr) {
      errno = 0;
      const dirent* entry = ::readdir(dir_);
      if (entry == nullptr) {
        error_ = errno;
        return nullptr;
      }
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) return entry->d_name;
    }
    return nullptr;
  }
  int Error() const { return error_; }

 private:
  DIR* dir_;
  int error_;
};

}  // namespace

std::string WorkFoldersPath() { return GetMachineRoot() + "/installer-work"; }

void SetWorkFolderRemovalHookForTesting(bool (*hook)(const std::string& folder)) { removalHook.store(hook); }

// Runs hold the installer lock while they scan, so no live run holds a work
// folder here: one that cannot be opened, locked, read or removed may keep
// what a rollback needs, or be a committed run's that a later rollback must
// not take for another's, and stops every run until it can be.
StaleWorkFolders RemoveStaleWorkFolders() {
  StaleWorkFolders stale;
  const std::string path = WorkFoldersPath();
  FolderEntries entries(path);
  if (entries.Error() == ENOENT) return stale;
  bool unreadable = false;
  while (const char* name = entries.Next()) {
    const std::string folder = path + "/" + name;
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) {
      unreadable = true;
      break;
    }
    if (!S_ISDIR(status.st_mode)) continue;  // not a run's: runs make folders
    const int fd = LockWorkFolder(folder);
    if (fd < 0) {
      stale.log.push_back(Stopped(L"cannot open the work folder of an interrupted installation", folder));
      stale.allRemoved = false;
      continue;
    }
    // Removed while locked: its run cannot come back to it.
    if (!RollBackDeadRun(folder, stale.log)) {
      stale.allRemoved = false;
    } else if (!RemoveWorkFolder(folder)) {
      stale.log.push_back(Stopped(L"cannot remove the work folder of an interrupted installation", folder));
      stale.allRemoved = false;
    }
    ::close(fd);
  }
  if (unreadable || entries.Error() != 0) {
    stale.log.push_back(L"Windows Installer cannot read the work folders in " + Utf8ToUtf16Units(path) +
                        L"; no installation starts until it can.");
    stale.allRemoved = false;
  }
  return stale;
}

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  try {
    if (settled_ || (::access(JournalPath(path_).c_str(), F_OK) != 0 && errno == ENOENT)) RemoveWorkFolder(path_);
  } catch (const std::exception&) {
    // Left whole or in part, it is a dead run's for the next run to remove.
  }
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
