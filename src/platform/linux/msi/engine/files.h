#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The file changes of one installation run, undone on rollback: files placed
// (a file they replace is kept aside), files removed (kept aside), folders
// made. Host paths; the aside copies live in a work folder of the run.
namespace Platform::MsiEngine {

class FileTransaction {
 public:
  explicit FileTransaction(std::string workFolder);
  FileTransaction(const FileTransaction&) = delete;
  FileTransaction& operator=(const FileTransaction&) = delete;

  // Makes the folder and its missing parents, remembering those made.
  bool MakeFolder(const std::string& folder);
  // Moves source to target (making its folder), keeping a file there aside.
  bool Place(const std::string& source, const std::string& target);
  // The same for a new file of the given bytes.
  bool Write(const std::string& bytes, const std::string& target);
  // Removes a file, keeping it aside; a missing file is no error.
  bool Remove(const std::string& target);

  // Count of changes Rollback would undo.
  std::size_t Size() const { return steps_.size(); }
  // Undoes the changes, newest first; step is called after each one.
  template <class F>
  void Rollback(F&& step) {
    knownFolders_.clear();  // the folders made go with the changes
    while (!steps_.empty()) {
      Undo(steps_.back());
      steps_.pop_back();
      step();
    }
  }
  // Keeps the changes: what was kept aside is dropped.
  void Commit();
  // The folders this run made, parents first.
  const std::vector<std::string>& MadeFolders() const { return madeFolders_; }

 private:
  enum class Kind { Placed, Removed, MadeFolder };
  struct Step {
    Kind kind;
    std::string path;
    std::string aside;  // empty when nothing was kept
  };
  void Undo(const Step& step);
  // Makes the target's folder and keeps a file at the target aside (into
  // step.aside); false when the target cannot be freed.
  bool FreeTarget(Step& step);
  // Records the placed file, or gives the target back what it held.
  bool Finish(Step step, bool placed);
  std::string NextAside();
  // Remembers a folder that is there; true.
  bool Known(const std::string& folder);
  // Whether the folder the path names a file in is known to be there.
  bool InKnownFolder(const std::string& path) const;

  std::string workFolder_;
  std::vector<Step> steps_;
  std::vector<std::string> madeFolders_;
  // Looked up by views of the paths of the files that go into them.
  struct FolderHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view folder) const { return std::hash<std::string_view>()(folder); }
  };
  std::unordered_set<std::string, FolderHash, std::equal_to<>> knownFolders_;  // seen or made by this run
  std::size_t asideCount_ = 0;
};

// Moves a file, copying when the rename crosses file systems.
bool MoveFile(const std::string& source, const std::string& target);
// Removes the folders (deepest first) that are empty.
void RemoveEmptyFolders(std::vector<std::string> folders);

}  // namespace Platform::MsiEngine
