#include "platform/linux/database/machine_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/commit_counter.h"
#include "support/machine_fixture.h"

using Platform::MachineDb;
using Platform::MachineDbError;
using Platform::MachineTransaction;

namespace {

// Statements prepared on the connection so far.
int PreparedCount(const MachineDb& db) {
  int count = 0;
  for (sqlite3_stmt* stmt = sqlite3_next_stmt(db.Handle(), nullptr); stmt != nullptr;
       stmt = sqlite3_next_stmt(db.Handle(), stmt))
    ++count;
  return count;
}

class MachineDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Execute("CREATE TABLE numbers(n INTEGER); INSERT INTO numbers VALUES (1), (2), (3);");
  }
  std::vector<std::int64_t> Numbers() {
    std::vector<std::int64_t> numbers;
    auto rows = db_.Statement("SELECT n FROM numbers ORDER BY n");
    while (rows.Step()) numbers.push_back(rows.Int(0));
    return numbers;
  }
  void Insert(int n) { db_.Statement("INSERT INTO numbers VALUES (?)").Bind(1, std::int64_t{n}).Run(); }
  TestMachine machine_;
  MachineDb db_{machine_.Folder() + "/db"};
};

TEST_F(MachineDbTest, StatementsAreFoundByTheirText) {
  // One buffer holding one query, then another: the text decides.
  char sql[64];
  std::strcpy(sql, "SELECT 10 + 1");
  {
    auto first = db_.Statement(sql);
    ASSERT_TRUE(first.Step());
    EXPECT_EQ(first.Int(0), 11);
  }
  std::strcpy(sql, "SELECT 20 + 2");
  {
    auto second = db_.Statement(sql);
    ASSERT_TRUE(second.Step());
    EXPECT_EQ(second.Int(0), 22);
  }
  // The same text from another buffer reuses the prepared statement.
  const int prepared = PreparedCount(db_);
  const std::string copy = "SELECT 10 + 1";
  for (int i = 0; i < 3; ++i) {
    auto again = db_.Statement(copy.c_str());
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.Int(0), 11);
  }
  EXPECT_EQ(PreparedCount(db_), prepared);
}

TEST_F(MachineDbTest, NestedUsesOfOneTextDoNotDisturbEachOther) {
  const char* sql = "SELECT n FROM numbers ORDER BY n";
  std::vector<std::int64_t> outer;
  std::vector<std::int64_t> inner;
  {
    auto rows = db_.Statement(sql);
    // Bounded: a shared statement would restart the outer listing forever.
    while (outer.size() < 10 && rows.Step()) {
      outer.push_back(rows.Int(0));
      auto nested = db_.Statement(sql);
      while (nested.Step()) inner.push_back(nested.Int(0));
    }
  }
  EXPECT_EQ(outer, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(inner, (std::vector<std::int64_t>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
  // Each level keeps its statement for the next nested use.
  const int prepared = PreparedCount(db_);
  {
    auto a = db_.Statement(sql);
    auto b = db_.Statement(sql);
    EXPECT_TRUE(a.Step());
    EXPECT_TRUE(b.Step());
  }
  EXPECT_EQ(PreparedCount(db_), prepared);
}

TEST_F(MachineDbTest, NumberedTextsShareTheStatementsOfTheirTextOnEachConnection) {
  static const Platform::MachineSql kSum("SELECT 30 + 3");
  static const Platform::MachineSql kSameText("SELECT 30 + 3");
  MachineDb second(machine_.Folder() + "/db");
  for (MachineDb* db : {&db_, &second}) {
    SCOPED_TRACE(db == &db_ ? "first connection" : "second connection");
    const int before = PreparedCount(*db);
    for (const Platform::MachineSql* sql : {&kSum, &kSameText, &kSum}) {
      auto row = db->Statement(*sql);
      ASSERT_TRUE(row.Step());
      EXPECT_EQ(row.Int(0), 33);
    }
    auto byText = db->Statement("SELECT 30 + 3");
    ASSERT_TRUE(byText.Step());
    EXPECT_EQ(byText.Int(0), 33);
    EXPECT_EQ(PreparedCount(*db), before + 1);
  }
}

// A schema's answer belongs to the connection: a connection to another
// database, or to a database made again at the same place, makes the
// tables there too.
TEST_F(MachineDbTest, ASchemaIsMadeOnEachConnectionThatAsks) {
  static const Platform::MachineSchema schema("CREATE TABLE IF NOT EXISTS probe(n INTEGER)");
  auto hasTable = [](MachineDb& db) {
    auto row = db.Statement("SELECT count(*) FROM sqlite_master WHERE name='probe'");
    return row.Step() && row.Int(0) == 1;
  };
  db_.RequireSchema(schema);
  EXPECT_TRUE(hasTable(db_));
  const std::string other = machine_.Folder() + "/other";
  for (const char* step : {"another database", "the same place made again"}) {
    SCOPED_TRACE(step);
    {
      MachineDb db(other);
      EXPECT_FALSE(hasTable(db));
      db.RequireSchema(schema);
      EXPECT_TRUE(hasTable(db));
      db.RequireSchema(schema);
      EXPECT_TRUE(hasTable(db));
    }
    std::filesystem::remove_all(other);
  }
}

TEST_F(MachineDbTest, ANumberedTextRunsAgainAfterItFails) {
  static const Platform::MachineSql kBegin("BEGIN");
  static const Platform::MachineSql kCommit("COMMIT");
  // The first round prepares the statements, the later ones reuse them.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Nothing to commit: the failure is raised and the statement is reset.
    EXPECT_THROW(db_.Run(kCommit), Platform::MachineDbError);
    db_.Run(kBegin);
    EXPECT_FALSE(sqlite3_get_autocommit(db_.Handle()));
    db_.Run(kCommit);
    EXPECT_TRUE(sqlite3_get_autocommit(db_.Handle()));
  }
}

// Statements keep their values between uses; a use that binds fewer
// parameters than the one before must see NULL for the rest, never the
// earlier use's values (one of them bound without a copy, and gone).
TEST_F(MachineDbTest, ParametersAUseLeavesUnboundAreNull) {
  std::string manyParameters = "SELECT ?1";
  for (int i = 2; i <= 70; ++i) manyParameters += ", ?" + std::to_string(i);
  struct Case {
    const char* name;
    std::string sql;
    int checked;  // the parameter (and column) the second use leaves unbound
  };
  const std::vector<Case> cases = {
      {"last of two", "SELECT ?1, ?2", 2},
      {"first of two", "SELECT ?1, ?2", 1},
      {"one of seventy", manyParameters, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int other = c.checked == 1 ? 2 : 1;
    {
      const std::string bytes = "gone after this use";
      auto first = db_.Statement(c.sql);
      first.BindBlobView(c.checked, bytes).Bind(other, std::int64_t{5});
      ASSERT_TRUE(first.Step());
      EXPECT_EQ(first.BlobView(c.checked - 1), bytes);
    }
    auto second = db_.Statement(c.sql);
    second.Bind(other, std::int64_t{6});
    ASSERT_TRUE(second.Step());
    EXPECT_TRUE(second.IsNull(c.checked - 1));
    EXPECT_EQ(second.Int(other - 1), 6);
  }
}

// Another process opens the database, reads and closes it, as a program the
// installer starts does (the sqlite3 shell, run fresh: a forked copy would
// share this process's idea of its locks); its exit status tells whether
// it could. Its printed answer goes nowhere: the test's output is ours.
int ReadInAnotherProcess(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int null_out = ::open("/dev/null", O_WRONLY);
    if (null_out >= 0) ::dup2(null_out, STDOUT_FILENO);
    ::execlp("sqlite3", "sqlite3", path.c_str(), "SELECT count(*) FROM numbers;", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(MachineDbTest, ASecondConnectionKeepsTheFirstOnesLocksSoAnotherProcessLeavesTheLogInPlace) {
  const std::string path = machine_.Folder() + "/db/machine.db";
  db_.Execute("INSERT INTO numbers VALUES (4)");
  // Opening another connection to the existing file must not drop the POSIX
  // locks the first one holds: without them the other process, closing the
  // last connection it sees, checkpoints and deletes the WAL under ours.
  MachineDb second(machine_.Folder() + "/db");
  ASSERT_EQ(ReadInAnotherProcess(path), 0);
  EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
  EXPECT_NO_THROW(db_.Execute("BEGIN IMMEDIATE; INSERT INTO numbers VALUES (5); COMMIT;"));
  EXPECT_NO_THROW(second.Execute("SELECT count(*) FROM numbers"));
}

// Nested scopes are the store calls a larger change makes (the installer
// engine's records): each must undo its own half-made change when it fails,
// as it does alone, without ending the larger one.
TEST_F(MachineDbTest, ANestedScopeLeftUncommittedUndoesOnlyItsOwnChanges) {
  CommitCounter counter(db_.Handle());
  {
    MachineTransaction outer(db_);
    Insert(10);
    {
      MachineTransaction kept(db_);
      Insert(11);
      kept.Commit();
    }
    {
      MachineTransaction failed(db_);
      Insert(12);
      MachineTransaction inner(db_);
      Insert(13);
      inner.Commit();
    }
    Insert(14);
    outer.Commit();
  }
  EXPECT_EQ(Numbers(), (std::vector<std::int64_t>{1, 2, 3, 10, 11, 14}));
  EXPECT_EQ(counter.Commits(), 1);
  {
    MachineTransaction outer(db_);
    MachineTransaction inner(db_);
    Insert(20);
    inner.Commit();
  }
  EXPECT_EQ(Numbers(), (std::vector<std::int64_t>{1, 2, 3, 10, 11, 14}));
  EXPECT_EQ(counter.Commits(), 1);
}

// SQLite itself ends a transaction on some errors (a full disk, an I/O
// error); the scopes still open must not go on writing outside it.
TEST_F(MachineDbTest, NoScopeWritesOnceTheTransactionUnderItHasEnded) {
  MachineTransaction outer(db_);
  Insert(10);
  ASSERT_EQ(sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_THROW(MachineTransaction nested(db_), MachineDbError);
  EXPECT_THROW(outer.Commit(), MachineDbError);
  EXPECT_EQ(Numbers(), (std::vector<std::int64_t>{1, 2, 3}));
  // The connection is usable afterwards.
  MachineTransaction next(db_);
  Insert(4);
  next.Commit();
  EXPECT_EQ(Numbers(), (std::vector<std::int64_t>{1, 2, 3, 4}));
}

}  // namespace
