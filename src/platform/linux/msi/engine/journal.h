#pragma once
#include <optional>
#include <string>
#include <vector>

// The journal of a run's file changes, <work folder>/journal: each change is
// written (and synced, a batch at a time) before it is made, so that after a
// kill at any point a later run can tell what to undo. One record a line:
// kind, whether the target held a file when it was written, the target and
// the aside (each as length:bytes), and a checksum of the line; a line that
// does not check out is a write the kill tore, and it ends the journal.
namespace Platform::MsiEngine {

enum class StepKind : char { Placed = 'P', Removed = 'R', MadeFolder = 'F' };

// One change of the file system, host paths.
struct FileStep {
  StepKind kind = StepKind::Placed;
  std::string path;
  // Where a file at path goes (Placed, Removed) before the change; nothing
  // is there when the target held nothing.
  std::string aside;
  // Placed: whether path held a file when the step was journaled.
  bool existed = false;
};

class JournalWriter {
 public:
  explicit JournalWriter(std::string folder) : folder_(std::move(folder)) {}
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;
  ~JournalWriter();

  // Appends the steps and syncs them once; false when they may not be on
  // disk (the steps must then not be made).
  bool Write(const std::vector<FileStep>& steps);
  // Appends the mark that the run's records are committed, synced (none
  // when nothing was journaled).
  bool WriteCommitted();

 private:
  bool Append(const std::string& records);

  std::string folder_;
  int fd_ = -1;
};

struct JournalContents {
  std::vector<FileStep> steps;  // in the order they were written
  bool committed = false;
};

// The records of the work folder's journal up to the first torn one; none
// when it has no journal.
JournalContents ReadJournal(const std::string& folder);

// Records in the machine database, inside the transaction of a run's
// records, that the run of the work folder committed them: the mark that
// closes the gap between that commit and the journal's own mark.
void NoteRecordsCommitted(const std::string& folder);
// Whether the machine database holds that mark for the work folder; nothing
// when the database cannot be read.
std::optional<bool> RecordsCommitted(const std::string& folder);

}  // namespace Platform::MsiEngine
