#include "platform/linux/database/machine_db.h"

#include <atomic>
#include <cerrno>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// A zero-length blob still binds as a blob, never as NULL.
const char kEmptyBlob = 0;

// Long enough to wait out another process's seeding of a new machine.
constexpr int kBusyTimeoutMs = 30000;

[[noreturn]] void Raise(sqlite3* db, int code, const char* what) {
  std::string text = what;
  if (db != nullptr) text += std::string(": ") + sqlite3_errmsg(db);
  throw MachineDbError(code, text);
}

void Check(sqlite3* db, int code, const char* what) {
  if (code != SQLITE_OK) Raise(db, code, what);
}

// The system's words for an errno value, safe on any thread.
std::string SystemText(int code) { return std::generic_category().message(code); }

// Makes every missing folder of path with mode 0700.
void MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw MachineDbError(SQLITE_CANTOPEN, "cannot make the folder " + part + ": " + SystemText(errno));
    if (slash == std::string::npos) break;
  }
}

}  // namespace

MachineDb::MachineDb(const std::string& root, bool durable) : root_(root) {
  MakeFolders(root);
  const std::string path = root + "/machine.db";
  // Created here first so the file (and the WAL files SQLite derives from
  // it) is private from the start. Only when it is new: closing any
  // descriptor of the file drops every POSIX lock this process holds on it,
  // and another process closing its last connection would then take the
  // database for unused and delete its WAL under our open connections.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0)
    ::close(fd);
  else if (errno != EEXIST)
    throw MachineDbError(SQLITE_CANTOPEN, "cannot open " + path + ": " + SystemText(errno));
  const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite's words ("unable to open database file") do not say why; the
    // failed open's do.
    const int cause = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
    const std::string why = cause != 0 ? SystemText(cause) : db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw MachineDbError(rc, "cannot open " + path + ": " + why);
  }
  // SQLite opens a file it cannot write read-only without a word; the stores
  // write, so such a connection would fail in whichever change came first.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    std::string text = "cannot open " + path + " for writing";
    if (::access(path.c_str(), W_OK) != 0) text += ": " + SystemText(errno);
    sqlite3_close(db_);
    db_ = nullptr;
    throw MachineDbError(SQLITE_READONLY, text);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db_, 0);
  try {
    Execute(durable ? "PRAGMA synchronous=NORMAL; PRAGMA journal_mode=WAL;"
                    : "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;");
    Execute("CREATE TABLE IF NOT EXISTS machine(name TEXT PRIMARY KEY, value TEXT)");
  } catch (const MachineDbError& error) {
    // A file that is not a database fails only here.
    const MachineDbError failure(error.SqliteCode(), "cannot open " + path + ": " + error.what());
    sqlite3_close(db_);
    db_ = nullptr;
    throw failure;
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

MachineDb::~MachineDb() {
  for (auto& entry : statements_) {
    for (sqlite3_stmt* stmt : entry.second.all) sqlite3_finalize(stmt);
  }
  sqlite3_close(db_);
}

MachineStatement MachineDb::Statement(std::string_view sql) {
  RecentText& recent = recent_[(reinterpret_cast<std::uintptr_t>(sql.data()) >> 4) % recent_.size()];
  if (recent.entry == nullptr || recent.address != sql.data() || recent.entry->first != sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) found = statements_.emplace(std::string(sql), Prepared()).first;
    recent = RecentText{sql.data(), &*found};
  }
  return Take(recent.entry->second, sql);
}

MachineStatement MachineDb::Statement(const MachineSql& sql) { return Take(Numbered(sql), sql.Text()); }

void MachineDb::Run(const MachineSql& sql) {
  Prepared& prepared = Numbered(sql);
  if (prepared.idle.empty() || prepared.parameters != 0) {
    Take(prepared, sql.Text()).Run();
    return;
  }
  // It stays idle: nothing else can take it before it is reset.
  sqlite3_stmt* stmt = prepared.idle.back();
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) Raise(db_, rc, "step");
}

MachineDb::Prepared& MachineDb::Numbered(const MachineSql& sql) {
  const std::size_t number = sql.Number();
  if (number >= byNumber_.size()) byNumber_.resize(number + 1, nullptr);
  Prepared*& prepared = byNumber_[number];
  if (prepared == nullptr) prepared = &FindPrepared(sql.Text());
  return *prepared;
}

MachineDb::Prepared& MachineDb::FindPrepared(std::string_view sql) {
  auto found = statements_.find(sql);
  if (found == statements_.end()) found = statements_.emplace(std::string(sql), Prepared()).first;
  return found->second;
}

MachineStatement MachineDb::Take(Prepared& prepared, std::string_view sql) {
  if (prepared.idle.empty()) PrepareAnother(prepared, sql);
  sqlite3_stmt* stmt = prepared.idle.back();
  prepared.idle.pop_back();
  return MachineStatement(db_, stmt, prepared.idle, prepared.parameters);
}

void MachineDb::PrepareAnother(Prepared& prepared, std::string_view sql) {
  // Room first: once prepared, a statement is never lost to a failed insert,
  // and handing one back never allocates.
  prepared.all.reserve(prepared.all.size() + 1);
  prepared.idle.reserve(prepared.all.size() + 1);
  sqlite3_stmt* stmt = nullptr;
  Check(db_,
        sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr),
        "prepare");
  prepared.all.push_back(stmt);
  prepared.idle.push_back(stmt);
  prepared.parameters = sqlite3_bind_parameter_count(stmt);
}

void MachineDb::Execute(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    const std::string text = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw MachineDbError(rc, text);
  }
}

void MachineDb::MakeSchema(const MachineSchema& schema) {
  // Made inside another transaction, the tables go again if it rolls back.
  const bool outermost = transactionDepth_ == 0;
  if (schema.Number() >= schemaReady_.size()) schemaReady_.resize(schema.Number() + 1, 0);
  MachineTransaction transaction(*this);
  Execute(schema.Ddl());
  transaction.Commit();
  schemaReady_[schema.Number()] = outermost ? 1 : 0;
}

std::int64_t MachineDb::LastInsertId() const noexcept { return sqlite3_last_insert_rowid(db_); }

int MachineDb::Changes() const noexcept { return sqlite3_changes(db_); }

std::optional<std::string> MachineDb::Setting(std::string_view name) {
  auto row = Statement("SELECT value FROM machine WHERE name=?");
  row.Bind(1, name);
  if (!row.Step()) return std::nullopt;
  return row.Text(0);
}

void MachineDb::SetSetting(std::string_view name, std::string_view value) {
  Statement("INSERT INTO machine(name, value) VALUES(?,?) ON CONFLICT(name) DO UPDATE SET value=excluded.value")
      .Bind(1, name)
      .Bind(2, value)
      .Run();
}

namespace {

void ReleaseSavepoint(MachineDb& db) {
  static const MachineSql kRelease("RELEASE nested");
  db.Run(kRelease);
}

}  // namespace

MachineTransaction::MachineTransaction(MachineDb& db) : db_(db) {
  if (db_.transactionDepth_ == 0) {
    if (db_.readDepth_ != 0) throw MachineDbError(SQLITE_MISUSE, "a write inside a read transaction");
    db_.Execute("BEGIN IMMEDIATE");
  } else {
    if (sqlite3_get_autocommit(db_.db_) != 0)
      throw MachineDbError(SQLITE_ABORT, "the outer transaction was rolled back");
    static const MachineSql kSavepoint("SAVEPOINT nested");
    db_.Run(kSavepoint);
  }
  ++db_.transactionDepth_;
}

MachineTransaction::~MachineTransaction() {
  if (done_) return;
  if (--db_.transactionDepth_ == 0) {
    sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return;
  }
  // Fails only when the outer transaction has already gone.
  static const MachineSql kRollbackTo("ROLLBACK TO nested");
  try {
    db_.Run(kRollbackTo);
    ReleaseSavepoint(db_);
  } catch (const std::exception&) {
  }
}

void MachineTransaction::Commit() {
  done_ = true;
  if (--db_.transactionDepth_ != 0) {
    ReleaseSavepoint(db_);
    return;
  }
  try {
    db_.Execute("COMMIT");
  } catch (const MachineDbError&) {
    sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

MachineReadTransaction::MachineReadTransaction(MachineDb& db) : db_(db) {
  static const MachineSql kBegin("BEGIN");
  if (db_.transactionDepth_ == 0 && db_.readDepth_ == 0) db_.Run(kBegin);
  ++db_.readDepth_;
}

MachineReadTransaction::~MachineReadTransaction() {
  if (--db_.readDepth_ != 0 || db_.transactionDepth_ != 0) return;
  // Ending a read changes nothing; should COMMIT fail, ROLLBACK still ends it.
  static const MachineSql kCommit("COMMIT");
  try {
    db_.Run(kCommit);
  } catch (const std::exception&) {
    sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

MachineSql::MachineSql(std::string_view text) noexcept : text_(text) {
  static std::atomic<std::size_t> next{0};
  number_ = next.fetch_add(1, std::memory_order_relaxed);
}

MachineSchema::MachineSchema(const char* ddl) noexcept : ddl_(ddl) {
  static std::atomic<std::size_t> next{0};
  number_ = next.fetch_add(1, std::memory_order_relaxed);
}

MachineStatement::~MachineStatement() {
  if (stmt_ != nullptr) {
    sqlite3_reset(stmt_);
    // A value bound without a copy may not outlive this use; the rest are
    // made NULL by the next use that leaves them unbound.
    if (parameters_ > kTrackedParameters) sqlite3_clear_bindings(stmt_);
    idle_->push_back(stmt_);
  }
}

MachineStatement& MachineStatement::Bind(int index, std::string_view text) {
  Check(db_, sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT),
        "bind");
  NoteBound(index);
  return *this;
}

MachineStatement& MachineStatement::BindBlob(int index, const void* data, std::size_t size) {
  Check(db_, sqlite3_bind_blob64(stmt_, index, size != 0 ? data : &kEmptyBlob, size, SQLITE_TRANSIENT),
        "bind");
  NoteBound(index);
  return *this;
}

MachineStatement& MachineStatement::BindNull(int index) {
  Check(db_, sqlite3_bind_null(stmt_, index), "bind");
  NoteBound(index);
  return *this;
}

void MachineStatement::BeforeFirstStep() {
  stepped_ = true;
  if (parameters_ > kTrackedParameters) return;
  for (int index = 1; index <= parameters_; ++index) {
    if ((bound_ >> (index - 1) & 1) == 0) Check(db_, sqlite3_bind_null(stmt_, index), "bind");
  }
}

void MachineStatement::Fail(int code, const char* what) const { Raise(db_, code, what); }

void MachineStatement::Run() {
  while (Step()) {
  }
}

std::string MachineStatement::Text(int column) const { return std::string(TextView(column)); }

std::string MachineStatement::Blob(int column) const { return std::string(BlobView(column)); }

}  // namespace Platform
