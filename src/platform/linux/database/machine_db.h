#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

// The machine database, <root>/machine.db: one SQLite file in WAL mode with a
// busy time-out, holding every structured store of the machine (registry,
// accounts, services, WMI, reboot records). Several threads and processes use
// it at once; each change runs in one transaction so it is whole or absent.
// The file is made with mode 0600: it holds secrets that are protected by
// access (password hashes, the registry's protected values).
//
// Failures inside the database raise MachineDbError. It never leaves the
// platform layer: every public function of a store catches it and answers
// with a Win32 code.
namespace Platform {

class MachineDbError : public std::runtime_error {
 public:
  MachineDbError(int sqliteCode, const std::string& what)
      : std::runtime_error(what), sqliteCode_(sqliteCode) {}
  int SqliteCode() const noexcept { return sqliteCode_; }

 private:
  int sqliteCode_;
};

class MachineStatement;

// A statement text that every connection knows by a number of its own, so
// code that runs it often finds its prepared statement by index instead of
// by the text. Made once per place that runs the text, as a static there;
// the text must live as long (a literal).
class MachineSql {
 public:
  explicit MachineSql(std::string_view text) noexcept;
  MachineSql(const MachineSql&) = delete;
  MachineSql& operator=(const MachineSql&) = delete;

  std::string_view Text() const noexcept { return text_; }
  std::size_t Number() const noexcept { return number_; }

 private:
  std::string_view text_;
  std::size_t number_;
};

// A store's tables (CREATE ... IF NOT EXISTS), numbered like MachineSql so
// that a store asking before each call finds its answer by index. Made once,
// as a static of the store; the text must live as long (a literal).
class MachineSchema {
 public:
  explicit MachineSchema(const char* ddl) noexcept;
  MachineSchema(const MachineSchema&) = delete;
  MachineSchema& operator=(const MachineSchema&) = delete;

  const char* Ddl() const noexcept { return ddl_; }
  std::size_t Number() const noexcept { return number_; }

 private:
  const char* ddl_;
  std::size_t number_;
};

class MachineDb {
 public:
  // Opens (creating when missing) the database of the machine at root. A new
  // machine is not seeded here; see ForThread and CreateMachine. A connection
  // that is not durable skips the disk syncs: for making a new machine, where
  // a crash loses nothing that existed before.
  explicit MachineDb(const std::string& root, bool durable = true);
  ~MachineDb();
  MachineDb(const MachineDb&) = delete;
  MachineDb& operator=(const MachineDb&) = delete;

  // The calling thread's connection to the current machine (GetMachineRoot),
  // opened on first use and reopened when the root changes; a machine that
  // does not exist yet is made with the default profile. Throws
  // MachineDbError when the database cannot be opened. Defined beside the
  // machine root (machine/): making a machine writes the stores that sit on
  // this database.
  static MachineDb& ForThread();

  const std::string& Root() const noexcept { return root_; }
  sqlite3* Handle() const noexcept { return db_; }

  // A prepared statement of sql, kept for the life of the connection and
  // found again by its text. Each live use has a statement of its own: a use
  // nested inside another of the same text gets a second one.
  MachineStatement Statement(std::string_view sql);
  // The same for a numbered text: no look-up by the text after its first use.
  MachineStatement Statement(const MachineSql& sql);
  // Runs a numbered text without parameters or results (BEGIN, COMMIT) to
  // its end, without handing out its statement.
  void Run(const MachineSql& sql);

  // Runs one or more statements without results.
  void Execute(const char* sql);

  // Makes a store's tables once per connection; asked before each of the
  // store's calls, answered by the schema's number once made here. Asked
  // inside a transaction, it makes them there each time, as that
  // transaction may roll back.
  void RequireSchema(const MachineSchema& schema) {
    if (schema.Number() < schemaReady_.size() && schemaReady_[schema.Number()]) [[likely]]
      return;
    MakeSchema(schema);
  }

  // The id of the row inserted last on this connection.
  std::int64_t LastInsertId() const noexcept;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int Changes() const noexcept;

  // Machine-wide settings (table "machine": name, value).
  std::optional<std::string> Setting(std::string_view name);
  void SetSetting(std::string_view name, std::string_view value);

 private:
  friend class MachineTransaction;
  friend class MachineReadTransaction;

  // Lookups by any text form without making a string first.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
  };

  // The statements prepared for one text; the idle ones wait for their next
  // use. parameters is how many the text has (-1 until one is prepared).
  struct Prepared {
    std::vector<sqlite3_stmt*> all;
    std::vector<sqlite3_stmt*> idle;
    int parameters = -1;
  };

  Prepared& FindPrepared(std::string_view sql);
  Prepared& Numbered(const MachineSql& sql);
  MachineStatement Take(Prepared& prepared, std::string_view sql);
  // Out of line, as the first use of a text or a nested use is rare.
  [[gnu::cold, gnu::noinline]] void PrepareAnother(Prepared& prepared, std::string_view sql);
  [[gnu::cold, gnu::noinline]] void MakeSchema(const MachineSchema& schema);

  std::string root_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, Prepared, TextHash, std::equal_to<>> statements_;
  // Recent look-ups by the text's address: statement texts are nearly always
  // literals, so most look-ups skip hashing the text. An entry is used only
  // when its text is the one asked for, so a reused buffer finds nothing.
  struct RecentText {
    const char* address = nullptr;
    std::pair<const std::string, Prepared>* entry = nullptr;
  };
  std::array<RecentText, 16> recent_{};
  // By MachineSql number; null until that text is first run here.
  std::vector<Prepared*> byNumber_;
  // By MachineSchema number: whether its tables are made on this connection.
  std::vector<char> schemaReady_;
  int transactionDepth_ = 0;
  int readDepth_ = 0;
};

// A write transaction (BEGIN IMMEDIATE, waiting out other writers within the
// busy time-out). Nested scopes join the outermost one as savepoints: a
// nested scope that is not committed undoes its own changes only, as it
// would alone, and the outermost decides for all. Rolled back unless
// committed. Beginning a nested scope after an error has ended the
// outermost one (SQLite rolls back on a full disk or an I/O error) raises
// MachineDbError, so nothing runs outside the transaction it expects.
class MachineTransaction {
 public:
  explicit MachineTransaction(MachineDb& db);
  ~MachineTransaction();
  MachineTransaction(const MachineTransaction&) = delete;
  MachineTransaction& operator=(const MachineTransaction&) = delete;
  void Commit();

 private:
  MachineDb& db_;
  bool done_ = false;
};

// A read transaction (BEGIN DEFERRED): the statements inside it read one
// snapshot of the database, whatever other connections commit meanwhile, and
// take the file locks once instead of once per statement. Inside another
// transaction it joins that one. Nothing may be written inside it: a
// MachineTransaction begun there raises MachineDbError, because upgrading a
// snapshot that another writer has moved past would fail anyway.
class MachineReadTransaction {
 public:
  explicit MachineReadTransaction(MachineDb& db);
  ~MachineReadTransaction();
  MachineReadTransaction(const MachineReadTransaction&) = delete;
  MachineReadTransaction& operator=(const MachineReadTransaction&) = delete;

 private:
  MachineDb& db_;
};

// One use of a cached statement, made by MachineDb::Statement and not to
// outlive its connection: bindings are 1-based, columns 0-based. The
// statement is reset and handed back to the cache when the object goes.
// Its values stay bound while it waits (most uses bind every parameter
// again); a parameter a use leaves unbound is NULL when the use first steps.
class MachineStatement {
 public:
  ~MachineStatement();
  MachineStatement(const MachineStatement&) = delete;
  MachineStatement& operator=(const MachineStatement&) = delete;
  MachineStatement(MachineStatement&& other) noexcept
      : db_(other.db_),
        stmt_(other.stmt_),
        idle_(other.idle_),
        parameters_(other.parameters_),
        bound_(other.bound_),
        stepped_(other.stepped_) {
    other.stmt_ = nullptr;
  }

  MachineStatement& Bind(int index, std::int64_t value) {
    if (const int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK) Fail(rc, "bind");
    NoteBound(index);
    return *this;
  }
  MachineStatement& Bind(int index, std::string_view text);
  MachineStatement& BindBlob(int index, const void* data, std::size_t size);
  // Binds bytes without copying them: they must outlive this use.
  MachineStatement& BindBlobView(int index, std::string_view bytes) {
    // A zero-length blob still binds as a blob, never as NULL.
    static constexpr char kEmpty = 0;
    if (const int rc = sqlite3_bind_blob64(stmt_, index, bytes.empty() ? &kEmpty : bytes.data(), bytes.size(),
                                           SQLITE_STATIC);
        rc != SQLITE_OK)
      Fail(rc, "bind");
    NoteBound(index);
    return *this;
  }
  MachineStatement& BindNull(int index);

  // Steps once: true while a row is available.
  bool Step() {
    if (!stepped_) BeforeFirstStep();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail(rc, "step");
    return false;
  }
  // Steps to completion for statements without results.
  void Run();

  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const;
  std::string Blob(int column) const;
  // The column's text without a copy, valid until the next Step or reset.
  std::string_view TextView(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text != nullptr ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                           : std::string_view();
  }
  // The column's bytes without a copy, valid as TextView's.
  std::string_view BlobView(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return data != nullptr ? std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                           : std::string_view();
  }

 private:
  friend class MachineDb;
  // idle has room for statement already, so handing it back never allocates.
  MachineStatement(sqlite3* db, sqlite3_stmt* statement, std::vector<sqlite3_stmt*>& idle, int parameters)
      : db_(db), stmt_(statement), idle_(&idle), parameters_(parameters) {}

  // Parameters up to this many are tracked one bit each; a statement with
  // more has its bindings cleared after each use instead.
  static constexpr int kTrackedParameters = 64;
  void NoteBound(int index) noexcept {
    if (index >= 1 && index <= kTrackedParameters) bound_ |= std::uint64_t{1} << (index - 1);
  }
  // Binds NULL to the parameters this use left unbound.
  void BeforeFirstStep();
  [[noreturn, gnu::cold]] void Fail(int code, const char* what) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_;
  std::vector<sqlite3_stmt*>* idle_;
  int parameters_;
  std::uint64_t bound_ = 0;
  bool stepped_ = false;
};

}  // namespace Platform
