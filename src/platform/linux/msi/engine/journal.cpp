/*
 * Appends file steps to a journal in a run's work folder as checksummed text records, and reads
 * them back up to the first record that fails a check. A separate mark per run in the machine
 * database tells whether that run committed. The calls have an order: the marks table is made
 * before the transaction begins, the run's mark is written inside it, and the write-ahead log is
 * synced after the commit, on the same thread.
 */
#include "platform/linux/msi/engine/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/linux/database/machine_db.h"
#include "platform/linux/msi/engine/whole_file.h"

namespace Platform::MsiEngine {
namespace {

// Far beyond the journal of any package: a larger file is not read, and
// its folder is kept.
constexpr std::size_t kMaxJournalBytes = std::size_t{256} << 20;
// Checked after each digit of a length, so a damaged length is refused long before the number
// could overflow.
constexpr std::size_t kMaxFieldBytes = 65536;
constexpr char kCommittedRunsSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS installer_committed_runs(folder TEXT PRIMARY KEY) WITHOUT ROWID;
)sql";

// "/work/run1" gives "run1". Without a slash the whole text comes back, because npos + 1 wraps to
// 0.
std::string FolderName(const std::string& folder) { return folder.substr(folder.find_last_of('/') + 1); }

std::atomic<void (*)(SyncKind)> syncHook{nullptr};

void Synced(SyncKind kind) {
  // The hook is loaded once into a local, so clearing it from another thread between the test and
  // the call cannot lead to a null call.
  if (auto hook = syncHook.load(); hook != nullptr) hook(kind);
}

// The schema object is built once per process, but the table is required at each call, because
// each thread works through its own connection.
MachineDb& CommittedRuns() {
  static const MachineSchema schema(kCommittedRunsSchema);
  MachineDb& db = MachineDb::ForThread();
  db.RequireSchema(schema);
  return db;
}

std::uint32_t Checksum(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  // The bytes must be taken as unsigned: a sign-extended byte above 0x7f would change the upper
  // bits and give another hash.
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 16777619u;
  return hash;
}

// A file placed at "/a" onto nothing, with no aside or identity, becomes "P0 2:/a 0: 0: " followed
// by eight hex digits and a newline. The length before each field lets a path hold spaces, colons
// or newlines without any escaping.
std::string Record(const FileStep& step) {
  std::string line;
  line.reserve(step.path.size() + step.aside.size() + step.identity.size() + 40);
  line += static_cast<char>(step.kind);
  line += step.existed ? '1' : '0';
  for (const std::string* field : {&step.path, &step.aside, &step.identity}) {
    line += ' ';
    line += std::to_string(field->size());
    line += ':';
    line += *field;
  }
  // Ten bytes hold the space, eight hex digits and the terminating null. The sum covers the line
  // up to, but not including, that space.
  char sum[10];
  std::snprintf(sum, sizeof sum, " %08x", Checksum(line));
  line += sum;
  line += '\n';
  return line;
}

// Reads records from the journal's text; stops at the first that does not
// check out.
class RecordReader {
 public:
  explicit RecordReader(std::string_view text) : text_(text) {}

  // On false, step may be half filled and the position may be inside a record, so the caller must
  // stop reading and not use step.
  bool Next(char& kind, FileStep& step) {
    const std::size_t start = pos_;
    if (text_.size() - pos_ < 2) return false;
    kind = text_[pos_++];
    const char flag = text_[pos_++];
    if (flag != '0' && flag != '1') return false;
    step.existed = flag == '1';
    if (!Field(step.path) || !Field(step.aside)) return false;
    // The identity, when the record has one: else the checksum follows.
    const std::size_t beforeIdentity = pos_;
    // A checksum cannot pass for an identity: it has no colon after its digits, so Field fails and
    // the position goes back. The clear is needed because the caller reuses step, which could
    // still hold the previous record's identity.
    if (!Field(step.identity)) {
      pos_ = beforeIdentity;
      step.identity.clear();
    }
    const std::size_t end = pos_;
    // The tail is exactly ten bytes: space, eight digits, newline. A record cut off before its
    // newline therefore counts as torn.
    if (text_.size() - pos_ < 10 || text_[pos_] != ' ' || text_[pos_ + 9] != '\n') return false;
    std::uint32_t sum = 0;
    for (char digit : text_.substr(pos_ + 1, 8)) {
      // Upper-case digits are refused, since Record writes lower-case ones.
      const int value = digit >= '0' && digit <= '9' ? digit - '0' : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10 : -1;
      if (value < 0) return false;
      sum = sum << 4 | static_cast<std::uint32_t>(value);
    }
    pos_ += 10;
    return sum == Checksum(text_.substr(start, end - start));
  }

 private:
  // " <length>:<bytes>"
  bool Field(std::string& field) {
    if (pos_ >= text_.size() || text_[pos_++] != ' ') return false;
    std::size_t length = 0;
    std::size_t digits = 0;
    for (; pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; ++pos_, ++digits) {
      length = length * 10 + static_cast<std::size_t>(text_[pos_] - '0');
      if (length > kMaxFieldBytes) return false;
    }
    // The length is compared with the bytes that are left, so a length running past the end of the
    // text fails before anything is copied.
    if (digits == 0 || pos_ >= text_.size() || text_[pos_++] != ':' || text_.size() - pos_ < length) return false;
    field.assign(text_.substr(pos_, length));
    pos_ += length;
    return true;
  }

  // A view, not a copy: the journal's text must outlive the reader.
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string JournalPath(const std::string& folder) { return folder + "/journal"; }

JournalWriter::~JournalWriter() {
  if (fd_ >= 0) ::close(fd_);
}

bool JournalWriter::Write(const std::vector<FileStep>& steps) {
  // An empty batch succeeds without creating the journal file.
  if (steps.empty()) return true;
  std::string records;
  // The batch is joined into one buffer, so that many steps cost one write and at most one sync.
  for (const FileStep& step : steps) records += Record(step);
  if (fd_ < 0) {
    // No sync of the folder: the journaling file systems make a new file's
    // name durable with the first sync of its data.
    fd_ = ::open(JournalPath(folder_).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
  }
  if (!WriteWhole(fd_, records)) return false;
  const bool setsAside = std::any_of(steps.begin(), steps.end(), [](const FileStep& step) {
    return step.kind == StepKind::Removed || (step.kind == StepKind::Placed && step.existed);
  });
  if (!setsAside) return true;
  // The hook runs after the write but before the sync, when the records may not be on disk yet.
  Synced(SyncKind::Journal);
  // This also covers earlier batches that were written without a sync, as they are in the same
  // file.
  return ::fdatasync(fd_) == 0;
}

std::optional<std::vector<FileStep>> ReadJournal(const std::string& folder) {
  std::vector<FileStep> steps;
  const std::optional<std::string> text = ReadWhole(JournalPath(folder), kMaxJournalBytes);
  if (!text) {
    // A missing journal means no steps were written, which differs from one that cannot be read.
    // Nothing that may change errno can come between the read and this test.
    if (errno == ENOENT) return steps;
    return std::nullopt;
  }
  RecordReader reader(*text);
  char kind = 0;
  FileStep step;
  while (reader.Next(kind, step)) {
    // The kind is checked before the cast, so an unknown letter ends the journal even when its
    // checksum is right.
    if (kind != static_cast<char>(StepKind::Placed) && kind != static_cast<char>(StepKind::Removed) &&
        kind != static_cast<char>(StepKind::MadeFolder))
      break;
    step.kind = static_cast<StepKind>(kind);
    steps.push_back(step);
  }
  return steps;
}

// Called for its side effect of making the table. A database error is not caught here and reaches
// the caller.
void RequireCommitMarks() { CommittedRuns(); }

void NoteRecordsCommitted(const std::string& folder) {
  MachineDb& db = CommittedRuns();
  const std::string own = FolderName(folder);
  // The parent folder with its slash: "/work/run1" gives "/work/". Marks hold bare names, so the
  // other runs are looked for beside this one.
  const std::string folders = folder.substr(0, folder.size() - own.size());
  std::vector<std::string> gone;
  {
    auto rows = db.Statement("SELECT folder FROM installer_committed_runs");
    while (rows.Step()) {
      // Only a folder known to be missing loses its mark. Any other failure of access, such as a
      // denied permission, keeps it.
      std::string name = rows.Text(0);
      if (::access((folders + name).c_str(), F_OK) != 0 && errno == ENOENT) gone.push_back(std::move(name));
    }
  }
  // The deletes wait until the query above has gone out of scope, so the table does not change
  // while it is being stepped through.
  for (const std::string& name : gone)
    db.Statement("DELETE FROM installer_committed_runs WHERE folder=?").Bind(1, name).Run();
  // Marking the same run twice is no error; the second insert is ignored.
  db.Statement("INSERT OR IGNORE INTO installer_committed_runs(folder) VALUES(?)").Bind(1, own).Run();
}

std::optional<bool> RecordsCommitted(const std::string& folder) {
  try {
    auto row = CommittedRuns().Statement("SELECT 1 FROM installer_committed_runs WHERE folder=?");
    row.Bind(1, FolderName(folder));
    return row.Step();
  } catch (const MachineDbError&) {
    // Not knowing is kept apart from false, which would say that the run did not commit.
    return std::nullopt;
  }
}

void SetSyncHookForTesting(void (*hook)(SyncKind)) { syncHook.store(hook); }

bool MakeRecordsDurable() noexcept {
  Synced(SyncKind::Records);
  try {
    // The commit is in the WAL: syncing it is what a synchronous commit does.
    sqlite3_file* wal = nullptr;
    sqlite3* db = MachineDb::ForThread().Handle();
    // SQLite hands out its WAL file object here. One without methods is not open, and calling
    // xSync through it would crash, so that case counts as a failed sync.
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) == SQLITE_OK && wal != nullptr &&
           wal->pMethods != nullptr && wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL) == SQLITE_OK;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace Platform::MsiEngine
