/*
 * Runs the MSI back end on a package file and checks what is read, what is written and when writes
 * become permanent. The tests work through the query factory and its builders, while
 * ExportedProperties reads the same package with the separate msiinfo tool, so stored content is
 * not judged by the code under test. Changes are committed once the factory and the queries made
 * from it are gone, so a test has to release them before it exports. A failed statement makes the
 * session end without a commit.
 */
#include "msi/simple_db/msi_gate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "msi/simple_db/msi_queries_factory.h"
#include "msi/simple_db/simple_db_errors.h"
#include "msi/msi_test_support.h"

namespace {

using MsiTest::ErrorOf;

class MsiGateTest : public MsiTest::PackageTest {
 protected:
  std::unique_ptr<SimpleDB::QueriesFactory> Open(bool readOnly) {
    return std::make_unique<SimpleDB::Msi::QueriesFactory>(path_, readOnly);
  }
  std::string ExportedProperties() {
    return MsiTest::ToolOutput(folder_.Path(""), {"msiinfo", "export", "package.msi", "Property"});
  }
  // Runs an UPDATE, so the property must already have a row; for an unknown name no row matches
  // and nothing is written. New properties go through the insert builder.
  static void SetProperty(SimpleDB::QueriesFactory& factory, const std::wstring& name, const std::wstring& value) {
    auto update = factory.CreateUpdateQueryBuilder(L"Property");
    update->Set(L"Value", value);
    update->Where(L"Property", name);
    update->GetQuery()->Execute();
  }
};

TEST_F(MsiGateTest, OpeningSomethingThatIsNoDatabaseFails) {
  std::ofstream(folder_.Path("text.msi")) << "not a database";
  for (const std::wstring& path : {folder_.WidePath("text.msi"), folder_.WidePath("missing.msi")}) {
    Common::Error error = ErrorOf([&] { SimpleDB::Msi::QueriesFactory factory(path, true); });
    EXPECT_EQ(SimpleDB::kMsiOpenFailedCode, error.GetCode());
    EXPECT_EQ(L"Cannot open MSI database '" + path + L"'", error.GetText());
    // A failed open has no cause attached, unlike a failed statement, whose cause carries the
    // installer's error record.
    EXPECT_TRUE(error.GetCause().IsEmpty());
  }
}

TEST_F(MsiGateTest, SelectsTheProductCodeAndFindsNothingForAnAbsentProperty) {
  auto factory = Open(true);
  auto select = factory->CreateSelectQueryBuilder(L"Property");
  select->Where(L"Property", L"ProductCode");
  EXPECT_EQ(L"SELECT * FROM Property WHERE Property = 'ProductCode'", select->GetSqlQuery());
  auto cursor = select->GetQuery()->OpenCursor();
  ASSERT_TRUE(cursor->IsValid());
  EXPECT_EQ(L"ProductCode", cursor->GetTextValue(0));  // column 0 is record field 1
  // The array ends with a terminator. Without the minus one the expected string would be one
  // character longer and could not compare equal.
  EXPECT_EQ(std::wstring(std::begin(MsiTest::kProductCode), std::end(MsiTest::kProductCode) - 1),
            cursor->GetTextValue(1));
  cursor->Next();
  EXPECT_FALSE(cursor->IsValid());

  auto absent = factory->CreateSelectQueryBuilder(L"Property");
  absent->Where(L"Property", L"NoSuchProperty");
  EXPECT_FALSE(absent->GetQuery()->OpenCursor()->IsValid());
}

TEST_F(MsiGateTest, NullFieldsReadAsEmptyTextAndTheNullInteger) {
  auto factory = Open(true);
  auto cursor = factory->CreateQuery(L"SELECT Amount, Note FROM Numbers ORDER BY Id")->OpenCursor();
  ASSERT_TRUE(cursor->IsValid());
  EXPECT_EQ(123456789, cursor->GetInteger(0));
  EXPECT_EQ(L"123456789", cursor->GetTextValue(0));
  EXPECT_EQ(L"one", cursor->GetTextValue(1));
  cursor->Next();
  ASSERT_TRUE(cursor->IsValid());
  for (std::uint32_t column : {0u, 1u}) {
    EXPECT_TRUE(cursor->IsNull(column));
    EXPECT_EQ(L"", cursor->GetTextValue(column));
    // The smallest 32-bit integer is the MSI API's null integer, so IsNull is the way to tell a
    // null from a number. The SQLite back end throws for such a read instead.
    EXPECT_EQ(-2147483648LL, cursor->GetInteger(column));
  }
}

TEST_F(MsiGateTest, ChangesAreCommittedWhenEverythingIsGone) {
  // The first entry updates a row the package already has, the other two are inserted. All of them
  // hold quotes that would end a literal if the values were pasted into the statement.
  const std::vector<std::pair<std::wstring, std::wstring>> values = {
      {L"CURRENT_LANGUAGE", L"it's \"de\""},
      {L"INJECTED", L"x' WHERE Property = 'ProductCode"},
      {L"KEYWORDS", L"'); DELETE FROM Property; --"},
  };
  {
    auto factory = Open(false);
    SetProperty(*factory, values[0].first, values[0].second);
    for (std::size_t i = 1; i < values.size(); ++i) {
      auto insert = factory->CreateInsertQueryBuilder(L"Property");
      insert->AddValue(L"Property", values[i].first);
      insert->AddValue(L"Value", values[i].second);
      insert->GetQuery()->Execute();
    }
    // The query keeps the database open after the factory is gone.
    auto select = factory->CreateSelectQueryBuilder(L"Property");
    select->AddColumn(L"Value");
    select->Where(L"Property", L"INJECTED");
    auto query = select->GetQuery();
    auto byValue = factory->CreateSelectQueryBuilder(L"Property");
    byValue->AddColumn(L"Property");
    // Searching by the KEYWORDS text finds its row only if the same characters were stored and are
    // bound again unchanged.
    byValue->Where(L"Value", values[2].second);
    auto matched = byValue->GetQuery();
    factory.reset();
    EXPECT_EQ(values[1].second, query->OpenCursor()->GetTextValue(0));
    EXPECT_EQ(values[2].first, matched->OpenCursor()->GetTextValue(0));
  }
  // The export has to stay outside the block, because the two queries in it hold the database open
  // until the block ends.
  std::string exported = ExportedProperties();
  for (const auto& [name, value] : values) {
    // The export separates columns by a tab and ends rows with CRLF. Including the line end makes
    // a longer value fail, and copying character by character loses nothing because these texts
    // are ASCII.
    std::string line = std::string(name.begin(), name.end()) + "\t" + std::string(value.begin(), value.end()) + "\r\n";
    EXPECT_NE(std::string::npos, exported.find(line)) << line << " in\n" << exported;
  }
  // This row would have suffered if the INJECTED or KEYWORDS text had been run as SQL.
  EXPECT_NE(std::string::npos, exported.find("ProductCode\t{6F3C5D8E")) << exported;
}

TEST_F(MsiGateTest, AFailedStatementMeansNoCommit) {
  struct Case {
    const char* what;
    std::wstring sql;
    std::uint32_t code;
  };
  // The two statements fail at different steps. An unknown table is noticed when the view is
  // opened, a duplicate key only when it is executed, and each step has its own code.
  const std::vector<Case> cases = {
      {"unknown table", L"SELECT * FROM NoSuchTable", SimpleDB::kMsiViewOpenFailedCode},
      {"duplicate key", L"INSERT INTO Property (Property, Value) VALUES('ProductCode', 'x')",
       SimpleDB::kMsiExecuteFailedCode},
  };
  std::string before = ExportedProperties();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto factory = Open(false);
    // This change succeeds by itself. The unchanged export below therefore shows that the later
    // failure also drops the work done before it.
    SetProperty(*factory, L"CURRENT_LANGUAGE", L"changed");
    Common::Error error = ErrorOf([&] { factory->CreateQuery(c.sql)->Execute(); });
    EXPECT_EQ(c.code, error.GetCode());
    EXPECT_NE(std::wstring::npos, error.GetText().find(c.sql));
    Common::Error cause = error.GetCause();
    EXPECT_EQ(SimpleDB::kInstallerErrorRecordCode, cause.GetCode());
    EXPECT_FALSE(cause.GetText().empty());
    // The commit would happen on this release, so comparing any earlier would prove nothing.
    factory.reset();
    EXPECT_EQ(before, ExportedProperties());
  }
  Common::Error cursor = ErrorOf([&] { Open(false)->CreateQuery(L"SELECT * FROM NoSuchTable")->OpenCursor(); });
  EXPECT_EQ(SimpleDB::kMsiViewOpenFailedCode, cursor.GetCode());
  EXPECT_NE(std::wstring::npos, cursor.GetCause().GetText().find(L"table not found")) << cursor.GetFullTextUtf8();
}

}  // namespace
