#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The journal of a run's file changes, <work folder>/journal: each change is
// written before it is made, so that after a kill at any point a later run
// can tell what to undo. A batch that sets a file aside is synced too: a
// power cut could otherwise leave the file only in the work folder, with no
// record of where it belongs. One that only places files onto nothing or
// makes folders is not: after a power cut, what it made stays, owned by
// nothing, and nothing is lost.
//
// One record a line: kind, whether the target held a file when it was
// written, the target, the aside and the placed file's identity (each as
// length:bytes; records without the identity are read too), and a checksum
// of the line; a line that does not check out is a write the kill tore, and
// it ends the journal.
//
// Whether a run's records were committed is told by the machine database
// alone, by a mark of that run's written in the records' own transaction: a
// mark anywhere else could say "committed" of a commit that a power cut took
// back.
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
  // Placed onto nothing: what tells the file the run puts at path from any
  // other that comes there (FileIdentity, BytesIdentity); empty when the
  // undo may take whatever is there.
  std::string identity;
};

class JournalWriter {
 public:
  explicit JournalWriter(std::string folder) : folder_(std::move(folder)) {}
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;
  ~JournalWriter();

  // Appends the steps, and syncs them once when one of them sets a file
  // aside; false when they may not be written (or, for those, be on disk):
  // the steps must then not be made.
  bool Write(const std::vector<FileStep>& steps);

 private:
  std::string folder_;
  int fd_ = -1;
};

// Where the work folder's journal is.
std::string JournalPath(const std::string& folder);

// The steps of the work folder's journal in the order they were written, up
// to the first torn record; none when it has no journal; nothing when it
// cannot be read whole.
std::optional<std::vector<FileStep>> ReadJournal(const std::string& folder);

// Makes the table of those marks; called before the records' transaction
// begins, so that no rollback of it takes the table back.
void RequireCommitMarks();
// Records in the machine database, inside the transaction of a run's
// records, that the run of the work folder committed them. The mark is that
// run's own, so no later commit changes what it says; it goes at a later
// commit once its folder is gone.
void NoteRecordsCommitted(const std::string& folder);
// Whether the machine database holds that mark for the work folder; nothing
// when the database cannot be read.
std::optional<bool> RecordsCommitted(const std::string& folder);

// Makes the calling thread's last machine-database commit durable (the
// connection leaves its commits to a later sync): what a run kept aside goes
// only once its records stay, since a power cut could take back a commit
// that is not on disk. A commit that drops nothing needs none: a power cut
// that takes it back leaves the run uncommitted, and its undo only removes
// what it placed. False when the sync fails: the commit stands in this
// boot of the machine, and may not after a power cut.
bool MakeRecordsDurable() noexcept;

enum class SyncKind { Journal, Records };
// Called at each sync of a journal and of the records. Null removes the
// hook.
void SetSyncHookForTesting(void (*hook)(SyncKind kind));

}  // namespace Platform::MsiEngine
