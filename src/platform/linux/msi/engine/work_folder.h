#pragma once
#include <string>

// The staging folder of one installation run, <root>/installer-work/<hex>.
// The run holds a lock on its folder while it lives; a folder whose lock is
// free belongs to a run that died (killed in the middle of a package) and is
// removed by the next run. A folder in use is never removed.
namespace Platform::MsiEngine {

// The folder that holds the runs' work folders.
std::string WorkFoldersPath();

class WorkFolder {
 public:
  WorkFolder() = default;
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  // Removes the folder, then lets its lock go.
  ~WorkFolder();

  // Removes the folders of dead runs, then makes and locks a new one.
  // False when it cannot be made.
  bool Create();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// Removes every work folder whose lock no run holds.
void RemoveStaleWorkFolders();

}  // namespace Platform::MsiEngine
