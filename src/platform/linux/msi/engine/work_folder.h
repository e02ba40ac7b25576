#pragma once
#include <string>
#include <vector>

// The staging folder of one installation run, <root>/installer-work/<hex>.
// The run holds a lock on its folder while it lives; a folder left when no
// run lives belongs to a run that died (killed, or ended by an exception, in
// the middle of a package) or whose rollback could not put a file back, and
// is removed by the next run, which first undoes the file changes journaled
// there unless their records were committed. No run starts over changes
// that could not be undone, nor over a folder it cannot deal with: it would
// bury the earlier versions kept there under its own.
namespace Platform::MsiEngine {

// The folder that holds the runs' work folders.
std::string WorkFoldersPath();

class WorkFolder {
 public:
  WorkFolder() = default;
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  // Removes the folder once the run's changes are settled, or when it never
  // journaled any, then lets its lock go. A folder whose changes are not
  // settled (the run ended by an exception) stays whole: its lock free, the
  // next run rolls it back as it does a killed run's.
  ~WorkFolder();

  // Removes the folders of dead runs, then makes and locks a new one.
  // False when a dead run could not be rolled back wholly, or the folder
  // cannot be made.
  bool Create();
  const std::string& Path() const { return path_; }
  // Lines for the run's log about what Create undid in dead runs' folders.
  const std::vector<std::wstring>& Recovered() const { return recovered_; }
  // The run committed its changes, or rolled them back whole: nothing kept
  // here is needed any more.
  void Settle() { settled_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool settled_ = false;
  std::vector<std::wstring> recovered_;
};

// What RemoveStaleWorkFolders did: lines for the log, and whether every
// dead run is gone.
struct StaleWorkFolders {
  std::vector<std::wstring> log;
  bool allRemoved = true;
};

// Removes every work folder, rolling back first the file changes of a run
// whose records were not committed; to be called under the installer lock, when no live run
// holds a folder. A folder that cannot be opened, locked or removed, that
// holds a file that cannot be put back, or whose journal or records cannot
// be read, stays, and allRemoved is false.
StaleWorkFolders RemoveStaleWorkFolders();

// Called before a work folder is removed; a hook that answers false makes
// that removal fail. Null removes the hook.
void SetWorkFolderRemovalHookForTesting(bool (*hook)(const std::string& folder));

}  // namespace Platform::MsiEngine
