/*
 * Checks the SQL text and the bound values that the select, insert, update and delete builders
 * produce in both dialects, without a database. RecordingGate stands behind QueriesFactoryImpl and
 * stores the statements it receives, so a test builds a query through the factory, executes it and
 * then inspects gate->executed. A statement has two forms: GetSqlQuery renders the values into the
 * text, while the executed statement has question marks and a separate parameter list. Other tests
 * cover refused values, the conversion of narrow text and the independence of a query from its
 * builder.
 */
#include "msi/simple_db/query_builders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "msi/simple_db/queries_factory_impl.h"
#include "msi/simple_db/query_impl.h"
#include "msi/simple_db/simple_db_errors.h"
#include "msi/simple_db/sqlite_queries_factory.h"
#include "msi/msi_test_support.h"

namespace {

using namespace SimpleDB;

// Records the statements that reach the database.
class RecordingGate : public DatabaseGate {
 public:
  void Execute(const Statement& statement) override { executed.push_back(statement); }
  // The null cursor means that a test using this gate can check the statement but must not read
  // rows from the result.
  std::unique_ptr<Cursor> OpenCursor(const Statement& statement) override {
    executed.push_back(statement);
    return nullptr;
  }
  // Kept in call order. The tests address entries by index, so moving an Execute call in a test
  // changes which entry it must look at.
  std::vector<Statement> executed;
};

struct Backend {
  const char* name;
  Dialect dialect;
  // Decides whether rendered values pass through Sqlite::Escape, and with it which of the two
  // expected texts a case is compared to.
  bool escapes;
};

const Backend kMsi{"msi", kMsiDialect, false};
const Backend kSqlite{"sqlite", kSqliteDialect, true};

// For MSI the escape pointer stays null and values are rendered as they are between single quotes.
// The gate is shared because the test keeps its own pointer to read the recorded statements while
// the factory and its queries use it.
std::unique_ptr<QueriesFactory> MakeFactory(const Backend& backend, std::shared_ptr<RecordingGate> gate) {
  std::shared_ptr<const Escape> escape;
  if (backend.escapes) escape = std::make_shared<Sqlite::Escape>();
  return std::make_unique<QueriesFactoryImpl>(std::move(gate), escape, backend.dialect);
}

using TestSupport::CodeOf;

// One statement built on both back ends: the rendered texts, and the marked
// text with its parameters that actually reaches the database.
struct TextCase {
  const char* what;
  // The builder is a local of this function and is gone when the query is executed, so the
  // returned query has to work without it.
  std::function<std::unique_ptr<Query>(QueriesFactory&, std::wstring& rendered)> build;
  std::wstring msiText;
  std::wstring sqliteText;
  std::wstring markedText;  // without the back end's end text
  std::vector<std::wstring> parameters;
};

TEST(QueryBuildersTest, RenderTextsAndBindValues) {
  const std::vector<TextCase> cases = {
      {"select everything",
       [](QueriesFactory& f, std::wstring& text) {
         auto b = f.CreateSelectQueryBuilder(L"Media");
         text = b->GetSqlQuery();
         return b->GetQuery();
       },
       L"SELECT * FROM Media", L"SELECT * FROM Media;", L"SELECT * FROM Media", {}},
      {"select with columns, two conditions and two orders",
       [](QueriesFactory& f, std::wstring& text) {
         auto b = f.CreateSelectQueryBuilder(L"File");
         b->AddColumn(L"File");
         b->AddColumn(L"FileSize");
         b->Where(L"Component_", L"A");
         // A narrow string takes the other overload of Where. It must end up as quoted text and as
         // a parameter just like the wide value above.
         b->Where(L"Sequence", std::string("2"));
         b->OrderBy(L"Sequence");
         b->OrderBy(L"File");
         text = b->GetSqlQuery();
         return b->GetQuery();
       },
       L"SELECT File, FileSize FROM File WHERE Component_ = 'A' AND Sequence = '2' ORDER BY Sequence, File",
       L"SELECT File, FileSize FROM File WHERE Component_ = \"A\" AND Sequence = \"2\" ORDER BY Sequence, File;",
       L"SELECT File, FileSize FROM File WHERE Component_ = ? AND Sequence = ? ORDER BY Sequence, File",
       {L"A", L"2"}},
      {"update with condition",
       [](QueriesFactory& f, std::wstring& text) {
         auto b = f.CreateUpdateQueryBuilder(L"Property");
         b->Set(L"Value", L"en");
         // Parameters follow the question marks: the assigned value comes first, then the
         // condition, giving {en, CURRENT_LANGUAGE}.
         b->Where(L"Property", L"CURRENT_LANGUAGE");
         text = b->GetSqlQuery();
         return b->GetQuery();
       },
       L"UPDATE Property SET Value = 'en' WHERE Property = 'CURRENT_LANGUAGE'",
       L"UPDATE Property SET Value = \"en\" WHERE Property = \"CURRENT_LANGUAGE\";",
       L"UPDATE Property SET Value = ? WHERE Property = ?", {L"en", L"CURRENT_LANGUAGE"}},
      {"update of two columns without condition",
       [](QueriesFactory& f, std::wstring& text) {
         auto b = f.CreateUpdateQueryBuilder(L"T");
         b->Set(L"A", L"1");
         b->Set(L"B", L"2");
         text = b->GetSqlQuery();
         return b->GetQuery();
       },
       L"UPDATE T SET A = '1', B = '2'", L"UPDATE T SET A = \"1\", B = \"2\";", L"UPDATE T SET A = ?, B = ?",
       {L"1", L"2"}},
      {"insert with a number",
       [](QueriesFactory& f, std::wstring& text) {
         auto b = f.CreateInsertQueryBuilder(L"Property");
         b->AddValue(L"Property", L"ANSWER");
         // Numbers travel as text. 42 is rendered in quotes and bound as the string 42.
         b->AddValue(L"Value", std::uint64_t{42});
         text = b->GetSqlQuery();
         return b->GetQuery();
       },
       L"INSERT INTO Property (Property, Value) VALUES('ANSWER', '42')",
       L"INSERT INTO Property (Property, Value) VALUES(\"ANSWER\", \"42\");",
       L"INSERT INTO Property (Property, Value) VALUES(?, ?)", {L"ANSWER", L"42"}},
      {"delete without and with conditions",
       [](QueriesFactory& f, std::wstring& text) {
         auto b = f.CreateDeleteQueryBuilder(L"Property");
         b->Where(L"Property", L"A");
         // An empty text is accepted in a condition even by the MSI dialect, which refuses it in
         // Set and AddValue.
         b->Where(L"Value", L"");
         text = b->GetSqlQuery();
         return b->GetQuery();
       },
       L"DELETE FROM Property WHERE Property = 'A' AND Value = ''",
       L"DELETE FROM Property WHERE Property = \"A\" AND Value = \"\";",
       L"DELETE FROM Property WHERE Property = ? AND Value = ?", {L"A", L""}},
      {"quotes are rendered per back end but bound unchanged",
       [](QueriesFactory& f, std::wstring& text) {
         auto b = f.CreateSelectQueryBuilder(L"Property");
         // In the SQLite text each inner double quote is doubled within the surrounding pair, so
         // "x" at the end of the value is rendered as ""x"" plus the closing quote. The MSI text
         // leaves the apostrophe alone. Neither form is executed; the parameter is the raw value
         // on both back ends.
         b->Where(L"Property", L"it's \"x\"");
         text = b->GetSqlQuery();
         return b->GetQuery();
       },
       L"SELECT * FROM Property WHERE Property = 'it's \"x\"'",
       L"SELECT * FROM Property WHERE Property = \"it's \"\"x\"\"\";",
       L"SELECT * FROM Property WHERE Property = ?", {L"it's \"x\""}},
  };
  for (const Backend& backend : {kMsi, kSqlite}) {
    for (const TextCase& c : cases) {
      SCOPED_TRACE(std::string(backend.name) + ": " + c.what);
      // A new gate for each case and back end lets the size check below mean exactly one statement
      // per Execute.
      auto gate = std::make_shared<RecordingGate>();
      auto factory = MakeFactory(backend, gate);
      std::wstring rendered;
      auto query = c.build(*factory, rendered);
      EXPECT_EQ(backend.escapes ? c.sqliteText : c.msiText, rendered);
      query->Execute();
      ASSERT_EQ(1u, gate->executed.size());
      // The end text is a semicolon for SQLite and empty for MSI. It is added here so that one
      // markedText serves both.
      EXPECT_EQ(c.markedText + backend.dialect.end, gate->executed[0].sql);
      EXPECT_EQ(c.parameters, gate->executed[0].parameters);
    }
  }
}

TEST(QueryBuildersTest, NarrowValuesAreUtf8ExceptInSelectConditions) {
  const std::string bytes = "\xC3\xA9";  // U+00E9 in UTF-8
  auto gate = std::make_shared<RecordingGate>();
  auto factory = MakeFactory(kSqlite, gate);

  auto select = factory->CreateSelectQueryBuilder(L"T");
  // A select condition widens each byte by itself, so C3 A9 becomes the two characters U+00C3 and
  // U+00A9. Update, insert and delete decode the same bytes to the single character U+00E9.
  select->Where(L"C", bytes);
  select->GetQuery()->Execute();
  auto update = factory->CreateUpdateQueryBuilder(L"T");
  update->Set(L"C", bytes);
  update->Where(L"C", bytes);
  update->GetQuery()->Execute();
  auto insert = factory->CreateInsertQueryBuilder(L"T");
  insert->AddValue(L"C", bytes);
  insert->GetQuery()->Execute();
  auto remove = factory->CreateDeleteQueryBuilder(L"T");
  remove->Where(L"C", bytes);
  remove->GetQuery()->Execute();

  ASSERT_EQ(4u, gate->executed.size());
  EXPECT_EQ((std::vector<std::wstring>{std::wstring{wchar_t(0xC3), wchar_t(0xA9)}}), gate->executed[0].parameters);
  // The update has two entries, one from Set and one from Where. The extra parentheses keep the
  // preprocessor from splitting the macro's arguments at the comma inside the braces.
  EXPECT_EQ((std::vector<std::wstring>{L"\u00E9", L"\u00E9"}), gate->executed[1].parameters);
  EXPECT_EQ(std::vector<std::wstring>{L"\u00E9"}, gate->executed[2].parameters);
  EXPECT_EQ(std::vector<std::wstring>{L"\u00E9"}, gate->executed[3].parameters);
}

TEST(QueryBuildersTest, ChecksFailWithTheirCodesAndLeaveTheBuilderUnchanged) {
  struct Case {
    const char* what;
    const Backend* backend;
    std::function<void(QueriesFactory&)> call;
    // Zero means that the call must succeed, as in the last case.
    std::uint32_t code;
  };
  // The checks fire at different moments. Missing values are noticed when the text or the query is
  // asked for, but an empty MSI value is refused inside AddValue or Set, as those cases never get
  // as far as GetQuery.
  const std::vector<Case> cases = {
      {"insert without values, text", &kMsi,
       [](QueriesFactory& f) { f.CreateInsertQueryBuilder(L"T")->GetSqlQuery(); }, kInsertWithoutValuesCode},
      {"insert without values, query", &kSqlite, [](QueriesFactory& f) { f.CreateInsertQueryBuilder(L"T")->GetQuery(); },
       kInsertWithoutValuesCode},
      {"update without assignment", &kSqlite,
       [](QueriesFactory& f) {
         auto b = f.CreateUpdateQueryBuilder(L"T");
         // A condition does not count as a value: the update still has nothing to assign and is
         // refused.
         b->Where(L"A", L"1");
         b->GetQuery();
       },
       kUpdateWithoutValuesCode},
      {"msi insert of an empty value", &kMsi,
       [](QueriesFactory& f) { f.CreateInsertQueryBuilder(L"T")->AddValue(L"A", L""); }, kMsiEmptyValueCode},
      {"msi update to an empty narrow value", &kMsi,
       [](QueriesFactory& f) { f.CreateUpdateQueryBuilder(L"T")->Set(L"A", std::string()); }, kMsiEmptyValueCode},
      {"sqlite accepts empty values", &kSqlite,
       [](QueriesFactory& f) {
         auto b = f.CreateUpdateQueryBuilder(L"T");
         b->Set(L"A", L"");
         b->GetQuery();
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto factory = MakeFactory(*c.backend, std::make_shared<RecordingGate>());
    EXPECT_EQ(c.code, CodeOf([&] { c.call(*factory); }));
  }

  // A refused value is not appended: the builder still renders without it.
  auto factory = MakeFactory(kMsi, std::make_shared<RecordingGate>());
  auto update = factory->CreateUpdateQueryBuilder(L"T");
  update->Set(L"A", L"1");
  // If the value were stored before the check, the text below would also contain B = ''.
  EXPECT_EQ(kMsiEmptyValueCode, CodeOf([&] { update->Set(L"B", L""); }));
  EXPECT_EQ(L"UPDATE T SET A = '1'", update->GetSqlQuery());
}

TEST(QueryBuildersTest, BuildersStayUsableAndQueriesAreIndependent) {
  auto gate = std::make_shared<RecordingGate>();
  auto factory = MakeFactory(kMsi, gate);
  auto select = factory->CreateSelectQueryBuilder(L"Property");
  select->Where(L"Property", L"A");
  EXPECT_EQ(select->GetSqlQuery(), select->GetSqlQuery());
  // A query is a snapshot of the builder. The condition added to select after this line appears in
  // the second query only.
  auto first = select->GetQuery();
  select->Where(L"Value", L"B");
  auto second = select->GetQuery();
  first->Execute();
  second->Execute();
  // Running the first query again, after the second, shows that a query can be executed repeatedly
  // and keeps its text with one condition.
  first->Execute();
  ASSERT_EQ(3u, gate->executed.size());
  EXPECT_EQ(L"SELECT * FROM Property WHERE Property = ?", gate->executed[0].sql);
  EXPECT_EQ(L"SELECT * FROM Property WHERE Property = ? AND Value = ?", gate->executed[1].sql);
  EXPECT_EQ(gate->executed[0].sql, gate->executed[2].sql);
}

TEST(QueryBuildersTest, SqliteEscapeDoublesOnlyDoubleQuotes) {
  Sqlite::Escape escape;
  // The three double quotes become six and the two apostrophes stay. The surrounding quotes of a
  // rendered value are not added here, which is why an empty text stays empty.
  EXPECT_EQ(L"a\"\"b''c\"\"\"\"", escape.EscapeValue(L"a\"b''c\"\""));
  EXPECT_EQ(L"", escape.EscapeValue(L""));
}

}  // namespace
