/*
 * Runs the SQLite back end on database files and checks opening, typed reads, error texts, bound
 * values and lifetimes. SetUp fills test.db with three rows and opens a writable factory, through
 * which Run executes raw SQL and Select looks up a row by its Name. The fixture is built anew for
 * each test, so changes do not carry over. Tests that need the file in another state or mode
 * release factory_ first and open the path again.
 */
#include "msi/simple_db/sqlite_gate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "msi/simple_db/simple_db_errors.h"
#include "msi/simple_db/sqlite_queries_factory.h"
#include "msi/msi_test_support.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"

namespace {

using MsiTest::ErrorOf;
using SimpleDB::Cursor;
using SimpleDB::QueriesFactory;

class SqliteGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Later tests depend on the gaps in these rows: n has a null Value, digits has a text that
    // looks like a number and a null Number, and the third row is named like a column.
    MsiTest::MakeSqliteFile(folder_.Path("test.db"),
                            {"CREATE TABLE T (Name TEXT PRIMARY KEY, Value TEXT, Number INTEGER);"
                             "INSERT INTO T VALUES ('n', NULL, 7), ('digits', '42', NULL), ('Value', 'v', 1);"});
    factory_ = Open(false);
    Run(L"PRAGMA synchronous=OFF");  // tests need no durability
  }

  std::unique_ptr<QueriesFactory> Open(bool readOnly) {
    return std::make_unique<SimpleDB::Sqlite::QueriesFactory>(folder_.WidePath("test.db"), readOnly);
  }
  void Run(const std::wstring& sql) { factory_->CreateQuery(sql)->Execute(); }
  // Name is the primary key, so the cursor has one row or none. Without a column the select
  // returns all three: Name is 0, Value 1 and Number 2. The builder and the query are gone on
  // return, so the cursor must not depend on them.
  std::unique_ptr<Cursor> Select(const std::wstring& name, const std::wstring& column = L"*") {
    auto builder = factory_->CreateSelectQueryBuilder(L"T");
    if (column != L"*") builder->AddColumn(column);
    builder->Where(L"Name", name);
    return builder->GetQuery()->OpenCursor();
  }

  // Declared before the factory, so it is destroyed after it and the database is closed before its
  // folder goes.
  MsiTest::TempFolder folder_;
  std::unique_ptr<QueriesFactory> factory_;
};

TEST_F(SqliteGateTest, OpeningAMissingFileReadOnlyFailsWritableCreatesIt) {
  auto missing = folder_.WidePath("missing.db");
  Common::Error error = ErrorOf([&] { SimpleDB::Sqlite::QueriesFactory factory(missing, true); });
  EXPECT_EQ(SimpleDB::kSqliteErrorCode, error.GetCode());
  // 14 is SQLITE_CANTOPEN.
  EXPECT_EQ(L"Can't open Db: " + missing + L"\nSqlite return code: 14", error.GetText());

  SimpleDB::Sqlite::QueriesFactory created(missing, false);
  EXPECT_TRUE(std::filesystem::exists(folder_.Path("missing.db")));
  // sqlite_master lists a database's tables and indexes, so no row here means that the new file
  // has no schema.
  EXPECT_FALSE(created.CreateQuery(L"SELECT name FROM sqlite_master")->OpenCursor()->IsValid());
}

TEST(SqliteGateWindowsPathTest, ADatabaseIsNamedByItsWindowsPath) {
  TestMachine machine;
  std::filesystem::create_directories(machine.Root() + "/drive_c/Packages");
  MsiTest::MakeSqliteFile(machine.Root() + "/drive_c/Packages/a.msi.db",
                          {"CREATE TABLE T (Name TEXT); INSERT INTO T VALUES ('row');"});

  SimpleDB::Sqlite::QueriesFactory factory(L"C:\\Packages\\a.msi.db", true);
  auto cursor = factory.CreateQuery(L"SELECT Name FROM T")->OpenCursor();
  ASSERT_TRUE(cursor->IsValid());
  EXPECT_EQ(L"row", cursor->GetTextValue(0));

  // Opened writable on purpose of the check below: SQLite would create a missing file, so a path
  // passed on unconverted would leave a file literally named Q:\a.msi.db in the current directory.
  Common::Error error = ErrorOf([] { SimpleDB::Sqlite::QueriesFactory missing(L"Q:\\a.msi.db", false); });
  EXPECT_EQ(SimpleDB::kSqliteErrorCode, error.GetCode());
  EXPECT_FALSE(std::filesystem::exists("Q:\\a.msi.db"));
}

TEST_F(SqliteGateTest, CursorReadsRowsAndStopsAtTheEnd) {
  auto builder = factory_->CreateSelectQueryBuilder(L"T");
  builder->AddColumn(L"Name");
  builder->AddColumn(L"Number");
  builder->OrderBy(L"Name");
  auto cursor = builder->GetQuery()->OpenCursor();
  std::vector<std::wstring> names;
  for (; cursor->IsValid(); cursor->Next()) names.push_back(cursor->GetTextValue(0));
  // SQLite's default order compares bytes, so the capital V (0x56) comes before d (0x64) and n
  // (0x6E).
  EXPECT_EQ((std::vector<std::wstring>{L"Value", L"digits", L"n"}), names);
  cursor->Next();  // past the end it stays invalid instead of running again
  EXPECT_FALSE(cursor->IsValid());

  EXPECT_FALSE(Select(L"absent")->IsValid());
}

TEST_F(SqliteGateTest, ColumnReadsFollowTheStoredTypes) {
  auto n = Select(L"n");
  ASSERT_TRUE(n->IsValid());
  EXPECT_TRUE(n->IsNull(1));
  EXPECT_EQ(SimpleDB::kSqliteErrorCode, ErrorOf([&] { n->GetTextValue(1); }).GetCode());
  // An integer can be read as text, but a text is not turned into an integer, as the digits row
  // shows.
  EXPECT_EQ(L"7", n->GetTextValue(2));
  EXPECT_EQ(7, n->GetInteger(2));

  auto digits = Select(L"digits");
  ASSERT_TRUE(digits->IsValid());
  EXPECT_FALSE(digits->IsNull(1));
  // Column 1 holds the text 42 and column 2 is null. GetInteger refuses both with the same code
  // instead of returning a converted or zero value.
  EXPECT_EQ(SimpleDB::kColumnTypeMismatchCode, ErrorOf([&] { digits->GetInteger(1); }).GetCode());
  EXPECT_EQ(SimpleDB::kColumnTypeMismatchCode, ErrorOf([&] { digits->GetInteger(2); }).GetCode());
}

TEST_F(SqliteGateTest, FailuresCarryTheirCodes) {
  struct Case {
    const char* what;
    std::wstring sql;
    std::uint32_t code;
  };
  const std::vector<Case> cases = {
      {"uniqueness broken", L"INSERT INTO T (Name) VALUES ('n')", SimpleDB::kConstraintViolationCode},
      {"syntax", L"SELEKT * FROM T", SimpleDB::kSqliteErrorCode},
      {"missing table", L"SELECT * FROM Missing", SimpleDB::kSqliteErrorCode},
      // Double-quoted text is a name, never a value, whatever the library's build.
      {"double-quoted text", L"SELECT * FROM T WHERE Name = \"text\"", SimpleDB::kSqliteErrorCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.code, ErrorOf([&] { Run(c.sql); }).GetCode());
  }
  const std::wstring database = L"\nDb: " + folder_.WidePath("test.db");
  Common::Error unique = ErrorOf([&] { Run(L"INSERT INTO T (Name) VALUES ('n')"); });
  // 19 is SQLITE_CONSTRAINT. 1555 is its primary key variant, 19 + 6 * 256, although SQLite's
  // message speaks of a UNIQUE constraint.
  EXPECT_EQ(L"Error 19 (extended error: 1555): 'UNIQUE constraint failed: T.Name'" + database, unique.GetText());
  Common::Error syntax = ErrorOf([&] { Run(L"SELEKT 1"); });
  EXPECT_EQ(L"SQL error with query: SELEKT 1\nSqlite return code: 1\nnear \"SELEKT\": syntax error" + database,
            syntax.GetText());
  Common::Error null = ErrorOf([&] { Select(L"n")->GetTextValue(1); });
  // 100 is SQLITE_ROW, the result of the last step and not a failure: the cursor stands on a row
  // and the value is simply null. The SQL shows a question mark because the name was bound, not
  // written into the text.
  EXPECT_EQ(L"Can't get value for column 1 from 3 columns\nError is (100): another row available\n"
            L"Sql was: SELECT * FROM T WHERE Name = ?;" + database,
            null.GetText());
}

// A file whose bytes are damaged opens (SQLite reads lazily) and fails at
// its first statement, with the file's name: the installation files name
// their broken package.
TEST_F(SqliteGateTest, ADamagedFileFailsWithItsName) {
  // Closes the writable connection before the file's bytes are changed underneath it.
  factory_.reset();
  // The type of the first page's tree, right after the file's header.
  TestSupport::FlipByte(folder_.Path("test.db"), 100);

  auto damaged = Open(true);
  Common::Error error = ErrorOf([&] { damaged->CreateQuery(L"SELECT Name FROM T")->OpenCursor(); });
  EXPECT_EQ(SimpleDB::kSqliteErrorCode, error.GetCode());
  // 11 is SQLITE_CORRUPT. It is reported for the statement, since the open above has already
  // succeeded.
  EXPECT_EQ(L"SQL error with query: SELECT Name FROM T\nSqlite return code: 11\ndatabase disk image is malformed\n"
            L"Db: " + folder_.WidePath("test.db"),
            error.GetText());
}

TEST_F(SqliteGateTest, ValuesAreStoredAndMatchedExactlyAndNeverChangeAStatement) {
  const std::vector<std::wstring> values = {
      L"it's",
      L"say \"hi\"",
      L"x' OR '1'='1",
      L"x\" OR \"1\"=\"1",
      L"'; DROP TABLE T; --",
      L"Value",  // a column's name stays a text
      std::wstring{L'\u00E9', 0xD83D, 0xDE00},  // a surrogate pair as UTF-16 units
  };
  for (const std::wstring& value : values) {
    SCOPED_TRACE(testing::PrintToString(value));
    auto insert = factory_->CreateInsertQueryBuilder(L"T");
    // The prefix keeps new keys apart from the fixture's rows. Without it, the value "Value" would
    // collide with the existing primary key of that name.
    insert->AddValue(L"Name", L"k" + value);
    insert->AddValue(L"Value", value);
    insert->GetQuery()->Execute();

    auto byValue = factory_->CreateSelectQueryBuilder(L"T");
    byValue->AddColumn(L"Name");
    byValue->Where(L"Value", value);
    auto cursor = byValue->GetQuery()->OpenCursor();
    ASSERT_TRUE(cursor->IsValid());
    EXPECT_EQ(L"k" + value, cursor->GetTextValue(0));
    // The match must be the only one. If the text "Value" were taken as the column, the condition
    // would compare the column with itself and also find the rows digits and Value.
    cursor->Next();
    EXPECT_FALSE(cursor->IsValid());

    auto update = factory_->CreateUpdateQueryBuilder(L"T");
    // The doubled text differs from the inserted one, so reading it back proves that the update
    // wrote it.
    update->Set(L"Value", value + value);
    update->Where(L"Name", L"k" + value);
    update->GetQuery()->Execute();
    EXPECT_EQ(value + value, Select(L"k" + value, L"Value")->GetTextValue(0));

    auto remove = factory_->CreateDeleteQueryBuilder(L"T");
    remove->Where(L"Name", L"k" + value);
    remove->GetQuery()->Execute();
    EXPECT_FALSE(Select(L"k" + value)->IsValid());
  }
  // Each round removed its own row, so the three from SetUp remain, and the DROP TABLE text has
  // left the table in place.
  auto all = factory_->CreateQuery(std::string("SELECT COUNT(*) FROM T"))->OpenCursor();
  EXPECT_EQ(3, all->GetInteger(0));
}

TEST_F(SqliteGateTest, ACursorOutlivesItsFactory) {
  auto cursor = factory_->CreateQuery(L"SELECT Name FROM T ORDER BY Name")->OpenCursor();
  // Next still needs the open database after this, so the cursor itself has to keep the connection
  // alive.
  factory_.reset();
  ASSERT_TRUE(cursor->IsValid());
  EXPECT_EQ(L"Value", cursor->GetTextValue(0));
  cursor->Next();
  EXPECT_EQ(L"digits", cursor->GetTextValue(0));
}

TEST_F(SqliteGateTest, ReadOnlyFactoryReadsButRefusesChanges) {
  factory_.reset();
  auto reader = Open(true);
  EXPECT_TRUE(reader->CreateQuery(L"SELECT * FROM T")->OpenCursor()->IsValid());
  // Opening and reading succeed; the refusal comes only when the changing statement is executed.
  EXPECT_EQ(SimpleDB::kSqliteErrorCode, ErrorOf([&] { reader->CreateQuery(L"DELETE FROM T")->Execute(); }).GetCode());
}

}  // namespace
