#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/linux/msi/engine/journal.h"

// The file changes of one installation run, undone on rollback: files placed
// (a file they replace is kept aside), files removed (kept aside), folders
// made. Host paths; the aside copies live in a work folder of the run, whose
// journal lists each change before it is made, so that a later run can undo
// the changes of one that was killed (UndoFileStep). Each change is on the
// run's own undo list before it is made too, so an exception at any point
// of it leaves nothing the rollback does not know of.
namespace Platform::MsiEngine {

// A file whose earlier version could not be put back: it stays at aside.
struct KeptFile {
  std::string path;
  std::string aside;
};

// A file to put at target, with its identity (FileIdentity).
struct Placement {
  std::string target;
  std::string identity;
};

// What tells a file the run puts at a target from any other file that comes
// there: a staged file's inode and time of change, which the rename into
// place keeps, or the size and hash of new bytes. Empty when the file cannot
// be read.
std::string FileIdentity(const std::string& stagedFile);
std::string BytesIdentity(std::string_view bytes);

class FileTransaction {
 public:
  explicit FileTransaction(std::string workFolder);
  FileTransaction(const FileTransaction&) = delete;
  FileTransaction& operator=(const FileTransaction&) = delete;

  // Journals, with one sync, the files the next calls of Place or Write put
  // at the targets (in this order), and makes the folders they need. A call
  // that was not announced journals its own step. False when the journal
  // cannot be written or a folder cannot be made (UnmadeFolder).
  bool ExpectPlacements(const std::vector<Placement>& placements);
  // The same for the next calls of Remove.
  bool ExpectRemovals(const std::vector<std::string>& targets);

  // Moves source to target, keeping a file there aside.
  bool Place(const std::string& source, const std::string& target);
  // The same for a new file of the given bytes.
  bool Write(const std::string& bytes, const std::string& target);
  // Removes a file, keeping it aside; a missing file is no error.
  bool Remove(const std::string& target);

  // Count of changes Rollback would undo.
  std::size_t Size() const { return steps_.size(); }
  // Whether a change kept a file aside, which Commit drops.
  bool SetsAside() const;
  // Undoes the changes, newest first; step is called after each one.
  template <class F>
  void Rollback(F&& step) {
    knownFolders_.clear();  // the folders made go with the changes
    madeFolders_.clear();
    while (!steps_.empty()) {
      UndoLast();
      step();
    }
  }
  // The files whose earlier versions Rollback could not put back.
  const std::vector<KeptFile>& Kept() const { return kept_; }
  // Keeps the changes (once the records are committed): drops what was
  // kept aside.
  void Commit();
  // The folders this run made, parents first.
  const std::vector<std::string>& MadeFolders() const { return madeFolders_; }
  // The folder that could not be made; empty when none failed.
  const std::string& UnmadeFolder() const { return unmadeFolder_; }

 private:
  // Journals the steps of the targets (and the folders they need) and makes
  // those folders; the steps of the targets go to planned.
  bool Journal(StepKind kind, const std::vector<Placement>& changes, std::vector<FileStep>& planned);
  // The journaled step of the next change, when it was expected; else null.
  const FileStep* TakeExpected(StepKind kind, const std::string& target);
  // A step journaled for the change alone; null when it cannot be.
  const FileStep* JournalOne(StepKind kind, const Placement& change);
  // Adds the steps of the missing folders up to folder (parents first);
  // true when folder is one of them.
  bool PlanFolder(const std::string& folder, std::vector<FileStep>& steps);
  bool MakePlannedFolders(const std::vector<FileStep>& steps);
  // Puts a new file at target with put (which answers 0, or EEXIST when
  // something is in the way), keeping what was there aside; identify gives
  // the new file's identity when the placement was not expected.
  template <class Identify, class Put>
  bool PutFile(const std::string& target, Identify&& identify, Put&& put);
  void UndoLast();
  std::string NextAside();

  std::string workFolder_;
  JournalWriter journal_;
  std::vector<FileStep> steps_;  // made, oldest first
  std::vector<FileStep> expected_;
  std::size_t nextExpected_ = 0;
  FileStep single_;  // the step of the last change that was not expected
  std::vector<std::string> madeFolders_;
  std::string unmadeFolder_;
  std::vector<KeptFile> kept_;
  // Looked up by views of the paths of the files that go into them.
  struct FolderHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view folder) const { return std::hash<std::string_view>()(folder); }
  };
  std::unordered_set<std::string, FolderHash, std::equal_to<>> knownFolders_;  // seen or made by this run
  std::size_t asideCount_ = 0;
};

// Undoes a journaled step whether it was made or not, whole or in part, or
// undone before: a file placed where none was is removed only while it is
// the file the run placed (its identity), a file kept aside goes back, a
// folder made goes when empty, a partial copy goes. So a file that another
// program put at a target stays, whichever of the steps of its path is
// undone first. False when a file kept aside cannot be put back; it then
// stays where it is.
bool UndoFileStep(const FileStep& step);

// Called before each file kept aside is put back; a hook that answers false
// makes that restore fail. Null removes the hook.
void SetRestoreHookForTesting(bool (*hook)(const std::string& path));

// Called when a run's records are committed, before it drops what it kept
// aside.
void SetCommitHookForTesting(void (*hook)());

// Called after each file a run places (Placed) or removes (Removed), so that
// a test can end the run there.
void SetChangeHookForTesting(void (*hook)(StepKind kind));

// Called after each move of a file that MoveFile makes (a file set aside,
// put back or placed across file systems), so that a test can end the run
// there. Null removes the hook.
void SetMoveHookForTesting(void (*hook)(const std::string& source, const std::string& target));

// The log's line for a file whose earlier version is kept.
std::wstring KeptFileText(const KeptFile& file);

// Moves a file, copying when the rename crosses file systems; the target
// then appears whole or not at all, and the source goes only once it has.
bool MoveFile(const std::string& source, const std::string& target);
// Removes the folders (deepest first) that are empty.
void RemoveEmptyFolders(std::vector<std::string> folders);

}  // namespace Platform::MsiEngine
