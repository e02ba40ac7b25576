/*
 * Exercises the MSI database functions on a small package: opening, queries, records, streams,
 * summary information, formatting and the log sink. The fixture gives each test its own copy of
 * the package, so tests may change it freely. Most tests open the database, execute a view, fetch
 * records from it and read fields. Each of these is a handle the test has to close, which TearDown
 * checks. Where changes to the file matter, the msiinfo tool reads the package, so the result does
 * not rest on the library under test.
 */
#include "platform/msi/msi_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"
#include "support/wixl_package.h"

namespace {

using namespace Platform;

// Widens character by character, which is right only for ASCII text such as the paths and
// constants used here.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

class MsiDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(MsiTest::CopyPackage(folder_.Path("package.msi")));
    package_ = folder_.WidePath("package.msi");
  }
  // The call returns how many handles it had to close, so any count above zero means the test
  // leaked one. A test that leaves early through an ASSERT can fail here as well.
  void TearDown() override { EXPECT_EQ(0u, MsiCloseAllHandles()) << "a handle was left open"; }

  // EXPECT is used because ASSERT cannot appear in a function that returns a value. After a
  // failure the test goes on with whatever handle the call left. The caller closes the handle.
  MSIHANDLE Open(std::uint32_t mode = Win32::MSIDBOPEN_READONLY) {
    MSIHANDLE database = 0;
    EXPECT_EQ(Win32::ERROR_SUCCESS, MsiOpenDatabase(package_, mode, database));
    return database;
  }
  // The view of the query executed with the given parameter texts.
  static MSIHANDLE Execute(MSIHANDLE database, const std::wstring& sql, const std::vector<std::wstring>& values = {}) {
    MSIHANDLE view = 0;
    EXPECT_EQ(Win32::ERROR_SUCCESS, MsiDatabaseOpenView(database, sql, view));
    // The values fill the question marks of the query in order, and record fields count from 1,
    // hence i + 1. A query without values is executed with handle 0 in place of a record. The
    // parameter record is closed before any row is fetched; the view passes to the caller.
    MSIHANDLE parameters = values.empty() ? 0 : MsiCreateRecord(static_cast<std::uint32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(Win32::ERROR_SUCCESS, MsiRecordSetString(parameters, static_cast<std::uint32_t>(i + 1), values[i].c_str()));
    }
    EXPECT_EQ(Win32::ERROR_SUCCESS, MsiViewExecute(view, parameters));
    MsiCloseHandle(parameters);
    return view;
  }
  static std::wstring Text(MSIHANDLE record, std::uint32_t field) {
    // The first call has no buffer and only asks for the length, which excludes the terminator.
    // The second passes a capacity that includes it and gets the bare length back. For a text of 6
    // characters the values run 6, 7, 6, and the final resize drops the terminator.
    std::uint32_t length = 0;
    EXPECT_EQ(Win32::ERROR_SUCCESS, MsiRecordGetString(record, field, nullptr, &length));
    std::wstring text(length + 1, L'\0');
    length += 1;
    EXPECT_EQ(Win32::ERROR_SUCCESS, MsiRecordGetString(record, field, text.data(), &length));
    text.resize(length);
    return text;
  }
  // The first field of every row of the query.
  static std::vector<std::wstring> Column(MSIHANDLE database, const std::wstring& sql,
                                          const std::vector<std::wstring>& values = {}) {
    MSIHANDLE view = Execute(database, sql, values);
    std::vector<std::wstring> texts;
    MSIHANDLE record = 0;
    // Each fetch hands out a new record handle in the same variable, so the previous one has to be
    // closed before the next round.
    while (MsiViewFetch(view, record) == Win32::ERROR_SUCCESS) {
      texts.push_back(Text(record, 1));
      MsiCloseHandle(record);
    }
    MsiCloseHandle(view);
    return texts;
  }
  // Taking the record also clears it, so a second call answers the marker text unless another
  // failure came in between. Handle 0 passed to MsiFormatRecord means no install session is
  // involved.
  static std::wstring LastErrorText() {
    MSIHANDLE record = MsiGetLastErrorRecord();
    if (record == 0) return L"<none>";
    wchar_t buffer[512];
    std::uint32_t length = 512;
    EXPECT_EQ(Win32::ERROR_SUCCESS, MsiFormatRecord(0, record, buffer, &length));
    MsiCloseHandle(record);
    return std::wstring(buffer, length);
  }

  TestSupport::TempFolder folder_{"msi-database"};
  std::wstring package_;
};

TEST_F(MsiDatabaseTest, OpeningAnswersTheWindowsCodes) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is opened as a database.
  std::ofstream(folder_.Path() + "/not-a-database.msi") << "plain text";
  struct Case {
    std::string path;
    std::uint32_t mode;
    std::uint32_t result;
  };
  const std::vector<Case> cases = {
      {"/package.msi", Win32::MSIDBOPEN_READONLY, Win32::ERROR_SUCCESS},
      {"/package.msi", Win32::MSIDBOPEN_DIRECT, Win32::ERROR_SUCCESS},
      {"/missing.msi", Win32::MSIDBOPEN_READONLY, Win32::ERROR_FILE_NOT_FOUND},
      {"/missing/package.msi", Win32::MSIDBOPEN_DIRECT, Win32::ERROR_PATH_NOT_FOUND},
      {"/not-a-database.msi", Win32::MSIDBOPEN_READONLY, Win32::ERROR_OPEN_FAILED},
      {"/package.msi", 99, Win32::ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode));
    MSIHANDLE database = 0;
    EXPECT_EQ(c.result, MsiOpenDatabase(Wide(folder_.Path() + c.path), c.mode, database));
    // A handle comes back exactly when the call succeeds; each failure must leave it at 0. A
    // missing file and a missing folder have separate codes.
    EXPECT_EQ(c.result == Win32::ERROR_SUCCESS, database != 0);
    MsiCloseHandle(database);
  }
}

TEST_F(MsiDatabaseTest, ParametersSelectRowsAndFetchEndsWithNoMoreItems) {
  MSIHANDLE database = Open();
  EXPECT_EQ(std::vector<std::wstring>{Wide(MsiTest::kProductCode)},
            Column(database, L"SELECT Value FROM Property WHERE Property = ?", {L"ProductCode"}));
  EXPECT_EQ(std::vector<std::wstring>{L"say \"hi\", it's"},
            Column(database, L"SELECT `Value` FROM `Property` WHERE `Property` = ?", {L"QUOTED"}));
  // The quotes in the value are compared as text and do not become part of the query. No property
  // has that name, so no row comes back.
  EXPECT_TRUE(Column(database, L"SELECT Value FROM Property WHERE Property = ?", {L"x' OR '1'='1"}).empty());

  MSIHANDLE view = Execute(database, L"SELECT Property FROM Property WHERE Property = 'ProductCode'");
  MSIHANDLE record = 0;
  EXPECT_EQ(Win32::ERROR_SUCCESS, MsiViewFetch(view, record));
  MsiCloseHandle(record);
  // The query matches one row, so the second fetch reports the end. It also sets the handle to 0,
  // replacing the value of the record that was just closed.
  EXPECT_EQ(Win32::ERROR_NO_MORE_ITEMS, MsiViewFetch(view, record));
  EXPECT_EQ(0u, record);
  MsiCloseHandle(view);
  MsiCloseHandle(database);
}

TEST_F(MsiDatabaseTest, TextsFollowTheLengthProtocol) {
  MSIHANDLE record = MsiCreateRecord(1);
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiRecordSetString(record, 1, L"abcdef"));
  struct Case {
    std::uint32_t capacity;
    std::uint32_t result;
    std::wstring text;
  };
  // The capacity includes the terminator: 7 holds all six characters, 6 holds five, and 1 holds
  // only the terminator. With 0 the buffer is left alone, so the question mark placed there
  // beforehand is still found. The length comes back as 6 each time, telling the caller what a
  // full read needs.
  const std::vector<Case> cases = {
      {7, Win32::ERROR_SUCCESS, L"abcdef"},
      {6, Win32::ERROR_MORE_DATA, L"abcde"},
      {1, Win32::ERROR_MORE_DATA, L""},
      {0, Win32::ERROR_MORE_DATA, L"?"},  // nothing written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    wchar_t buffer[8] = {L'?', 0};
    std::uint32_t length = c.capacity;
    EXPECT_EQ(c.result, MsiRecordGetString(record, 1, buffer, &length));
    EXPECT_EQ(6u, length);
    EXPECT_EQ(c.text, std::wstring(buffer));
  }
  std::uint32_t length = 0;
  EXPECT_EQ(Win32::ERROR_SUCCESS, MsiRecordGetString(record, 1, nullptr, &length));
  EXPECT_EQ(6u, length);
  // The record has one field, so asking for the text of field 2 is an error and not an empty text.
  EXPECT_EQ(Win32::ERROR_INVALID_PARAMETER, MsiRecordGetString(record, 2, nullptr, &length));
  MsiCloseHandle(record);
}

TEST_F(MsiDatabaseTest, FieldsReportNullsIntegersAndTexts) {
  MSIHANDLE database = Open();
  MSIHANDLE view = Execute(database, L"SELECT Id, Amount, Note FROM Numbers ORDER BY Id");
  MSIHANDLE full = 0;
  MSIHANDLE empty = 0;
  // The order by Id matters: the first row has all its fields filled and the second has nulls in
  // Amount and Note.
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiViewFetch(view, full));
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiViewFetch(view, empty));
  EXPECT_EQ(3u, MsiRecordGetFieldCount(full));

  EXPECT_FALSE(MsiRecordIsNull(full, 2));
  EXPECT_EQ(123456789, MsiRecordGetInteger(full, 2));
  EXPECT_EQ(L"123456789", Text(full, 2));
  // For a number the data size is the length of its decimal text, here nine digits. In the other
  // direction, a text that is no number reads as the null integer.
  EXPECT_EQ(9u, MsiRecordDataSize(full, 2));
  EXPECT_EQ(L"one", Text(full, 3));
  EXPECT_EQ(Win32::MSI_NULL_INTEGER, MsiRecordGetInteger(full, 3));

  // Field 9 lies beyond the three columns and still answers like a null, without an error.
  for (std::uint32_t field : {2u, 3u, 9u}) {
    SCOPED_TRACE(field);
    EXPECT_TRUE(MsiRecordIsNull(empty, field));
    EXPECT_EQ(Win32::MSI_NULL_INTEGER, MsiRecordGetInteger(empty, field));
    EXPECT_EQ(0u, MsiRecordDataSize(empty, field));
  }
  EXPECT_EQ(L"", Text(empty, 3));

  MSIHANDLE names = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiViewGetColumnInfo(view, Win32::MSICOLINFO_TYPES, names));
  EXPECT_EQ(L"i2", Text(names, 1));
  MSIHANDLE keys = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiDatabaseGetPrimaryKeys(database, L"Numbers", keys));
  EXPECT_EQ(L"Id", Text(keys, 1));
  MSIHANDLE none = 0;
  EXPECT_NE(Win32::ERROR_SUCCESS, MsiDatabaseGetPrimaryKeys(database, L"Missing", none));
  EXPECT_EQ(0u, none);
  // The results of closing are checked here, so each of the six handles must still be valid on its
  // own, whatever the order.
  for (MSIHANDLE handle : {names, keys, full, empty, view, database}) EXPECT_EQ(Win32::ERROR_SUCCESS, MsiCloseHandle(handle));
}

TEST_F(MsiDatabaseTest, FailuresLeaveAnErrorRecordWithTheLibrarysWords) {
  MSIHANDLE database = Open(Win32::MSIDBOPEN_DIRECT);
  MSIHANDLE view = 0;
  EXPECT_EQ(Win32::ERROR_BAD_QUERY_SYNTAX, MsiDatabaseOpenView(database, L"SELECT * FROM Missing", view));
  EXPECT_EQ(0u, view);
  std::wstring text = LastErrorText();
  // The text has to carry both the error number and the library's own wording, so a caller can log
  // the cause and not only the code.
  EXPECT_NE(std::wstring::npos, text.find(L"1615")) << testing::PrintToString(text);
  EXPECT_NE(std::wstring::npos, text.find(L"table not found")) << testing::PrintToString(text);
  EXPECT_EQ(L"<none>", LastErrorText());  // taking the record clears it

  MSIHANDLE insert = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS,
            MsiDatabaseOpenView(database, L"INSERT INTO Property (Property, Value) VALUES(?, ?)", insert));
  // The package already has a ProductCode row and Property is the table's key, so this insert must
  // fail as a duplicate. The query itself is valid, which puts the failure in the execute step.
  MSIHANDLE row = MsiCreateRecord(2);
  MsiRecordSetString(row, 1, L"ProductCode");
  MsiRecordSetString(row, 2, L"duplicate");
  EXPECT_EQ(Win32::ERROR_FUNCTION_FAILED, MsiViewExecute(insert, row));
  EXPECT_NE(L"<none>", LastErrorText());

  EXPECT_EQ(Win32::ERROR_INVALID_HANDLE, MsiViewExecute(database, 0));  // a database is no view
  EXPECT_EQ(Win32::ERROR_INVALID_HANDLE, MsiCloseHandle(0x7FFFFFFF));
  for (MSIHANDLE handle : {row, insert, database}) MsiCloseHandle(handle);
}

TEST_F(MsiDatabaseTest, CommittedChangesReachTheFile) {
  MSIHANDLE database = Open(Win32::MSIDBOPEN_DIRECT);
  // The values hold quotes and a comment marker to show that they reach the table unchanged. The
  // view is closed at once, since an update or insert has no rows to fetch.
  MsiCloseHandle(Execute(database, L"UPDATE Property SET Value = ? WHERE Property = ?", {L"de'; --", L"CURRENT_LANGUAGE"}));
  MsiCloseHandle(Execute(database, L"INSERT INTO Property (Property, Value) VALUES(?, ?)", {L"NEW", L"v\"1\""}));
  MSIHANDLE stream = MsiCreateRecord(2);
  MsiRecordSetString(stream, 1, L"Added");
  std::ofstream(folder_.Path() + "/added.bin", std::ios::binary) << "added bytes";
  // A failed attempt leaves the record usable: the next call sets the same field from a file that
  // exists.
  EXPECT_EQ(Win32::ERROR_FILE_NOT_FOUND, MsiRecordSetStream(stream, 2, Wide(folder_.Path() + "/missing.bin")));
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiRecordSetStream(stream, 2, Wide(folder_.Path() + "/added.bin")));
  MSIHANDLE insert = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiDatabaseOpenView(database, L"INSERT INTO Binary (Name, Data) VALUES(?, ?)", insert));
  EXPECT_EQ(Win32::ERROR_SUCCESS, MsiViewExecute(insert, stream));
  EXPECT_EQ(Win32::ERROR_SUCCESS, MsiDatabaseCommit(database));
  // The handles are closed before msiinfo opens the same file. The export puts a tab between
  // columns, and a stream is extracted by table and key, as in Binary.Added.
  for (MSIHANDLE handle : {insert, stream, database}) MsiCloseHandle(handle);

  std::string exported = MsiTest::ToolOutput(folder_.Path(), {"msiinfo", "export", "package.msi", "Property"});
  EXPECT_NE(std::string::npos, exported.find("CURRENT_LANGUAGE\tde'; --")) << exported;
  EXPECT_NE(std::string::npos, exported.find("NEW\tv\"1\"")) << exported;
  EXPECT_EQ("added bytes", MsiTest::ToolOutput(folder_.Path(), {"msiinfo", "extract", "package.msi", "Binary.Added"}));
}

TEST_F(MsiDatabaseTest, ChangesWithoutCommitLeaveTheFileAsItWas) {
  // The export taken before any change is the reference for both modes. Closing the database
  // without a commit has to drop the update, so the export must match it exactly.
  std::string before = MsiTest::ToolOutput(folder_.Path(), {"msiinfo", "export", "package.msi", "Property"});
  ASSERT_FALSE(before.empty());
  for (std::uint32_t mode : {Win32::MSIDBOPEN_DIRECT, Win32::MSIDBOPEN_TRANSACT}) {
    SCOPED_TRACE(mode);
    MSIHANDLE database = Open(mode);
    MsiCloseHandle(Execute(database, L"UPDATE Property SET Value = ? WHERE Property = ?", {L"x", L"CURRENT_LANGUAGE"}));
    MsiCloseHandle(database);
    EXPECT_EQ(before, MsiTest::ToolOutput(folder_.Path(), {"msiinfo", "export", "package.msi", "Property"}));
  }
}

TEST_F(MsiDatabaseTest, StreamsAreReadOnFromWhereTheLastReadStopped) {
  MSIHANDLE database = Open();
  MSIHANDLE view = Execute(database, L"SELECT Data, Name FROM Binary WHERE Name = ?", {L"Page"});
  MSIHANDLE record = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiViewFetch(view, record));
  EXPECT_EQ(MsiTest::kPageSize, MsiRecordDataSize(record, 1));
  std::uint32_t left = 0;
  // Without a buffer the call reports the bytes left and does not move the read position, so the
  // loop below still starts at the first byte.
  EXPECT_EQ(Win32::ERROR_SUCCESS, MsiRecordReadStream(record, 1, nullptr, &left));
  EXPECT_EQ(MsiTest::kPageSize, left);

  std::string bytes;
  std::vector<std::uint32_t> counts;
  char block[4096];
  // Reading stops at the first block that is not full. The stream is exactly two blocks of 4096
  // bytes, so the second read is still full and a third, returning 0 bytes with success, marks the
  // end.
  do {
    std::uint32_t count = sizeof block;
    ASSERT_EQ(Win32::ERROR_SUCCESS, MsiRecordReadStream(record, 1, block, &count));
    counts.push_back(count);
    bytes.append(block, count);
  } while (counts.back() == sizeof block);
  EXPECT_EQ((std::vector<std::uint32_t>{4096, 4096, 0}), counts);
  EXPECT_EQ(MsiTest::StreamBytes(MsiTest::kPageSize, 1), bytes);

  std::uint32_t length = 0;
  // The two kinds of field are not interchangeable: a stream cannot be read as text, nor a text
  // column as a stream.
  EXPECT_EQ(Win32::ERROR_INVALID_DATATYPE, MsiRecordGetString(record, 1, nullptr, &length));
  EXPECT_EQ(Win32::ERROR_INVALID_DATATYPE, MsiRecordReadStream(record, 2, block, &length));
  for (MSIHANDLE handle : {record, view, database}) MsiCloseHandle(handle);
}

TEST_F(MsiDatabaseTest, SummaryPropertiesKeepTheirTypes) {
  MSIHANDLE byPath = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiGetSummaryInformation(0, package_.c_str(), 0, byPath));
  MSIHANDLE database = Open();
  MSIHANDLE byHandle = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiGetSummaryInformation(database, nullptr, 0, byHandle));
  struct Case {
    std::uint32_t property;
    std::uint32_t type;
    std::wstring text;
    int integer;
  };
  const std::vector<Case> cases = {
      {Win32::PID_SUBJECT, Win32::VT_LPSTR, L"Fixture package", 0},
      {Win32::PID_AUTHOR, Win32::VT_LPSTR, L"Fixture Maker", 0},
      {Win32::PID_COMMENTS, Win32::VT_LPSTR, L"Fixture comments", 0},
      {Win32::PID_TEMPLATE, Win32::VT_LPSTR, L"x64;1033", 0},
      {Win32::PID_CODEPAGE, Win32::VT_I2, L"", 1252},
      {Win32::PID_PAGECOUNT, Win32::VT_I4, L"", 200},
      {Win32::PID_CREATE_DTM, Win32::VT_FILETIME, L"", 0},
      {Win32::PID_LASTAUTHOR, Win32::VT_EMPTY, L"", 0},
  };
  // The summary is read once through the path and once through the open database, and both must
  // give the same answers.
  for (MSIHANDLE summary : {byPath, byHandle}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.property);
      // The starting values show whether the call wrote anything: 99 is none of the expected
      // types, and the zeroed buffer reads as empty text for properties that are not strings.
      std::uint32_t type = 99;
      int integer = 0;
      MsiFileTime time;
      wchar_t buffer[64] = {0};
      std::uint32_t length = 64;
      EXPECT_EQ(Win32::ERROR_SUCCESS, MsiSummaryInfoGetProperty(summary, c.property, &type, &integer, &time, buffer, &length));
      EXPECT_EQ(c.type, type);
      EXPECT_EQ(c.text, std::wstring(buffer));
      if (c.type == Win32::VT_I2 || c.type == Win32::VT_I4) {
        EXPECT_EQ(c.integer, integer);
      }
      if (c.type == Win32::VT_FILETIME) {
        EXPECT_NE(0u, time.highDateTime);
      }
    }
    // Outputs the caller does not want may be null. A capacity of 0 reports the needed length
    // without the terminator, 15 for "Fixture package".
    std::uint32_t length = 0;
    wchar_t none[1];
    EXPECT_EQ(Win32::ERROR_MORE_DATA, MsiSummaryInfoGetProperty(summary, Win32::PID_SUBJECT, nullptr, nullptr, nullptr, none, &length));
    EXPECT_EQ(15u, length);
    // An id the library does not know is an error, whereas a known property that is not set
    // succeeds with the empty type, as the last case above shows.
    EXPECT_EQ(Win32::ERROR_UNKNOWN_PROPERTY, MsiSummaryInfoGetProperty(summary, 50, nullptr, nullptr, nullptr, none, &length));
  }
  MSIHANDLE missing = 0;
  EXPECT_EQ(Win32::ERROR_FILE_NOT_FOUND, MsiGetSummaryInformation(0, Wide(folder_.Path() + "/missing.msi").c_str(), 0, missing));
  for (MSIHANDLE handle : {byPath, byHandle, database}) MsiCloseHandle(handle);
}

TEST_F(MsiDatabaseTest, FormatRecordFillsTheTemplate) {
  MSIHANDLE record = MsiCreateRecord(3);
  MsiRecordSetString(record, 1, L"one");
  MsiRecordSetInteger(record, 2, 42);
  struct Case {
    const wchar_t* pattern;
    std::wstring text;
  };
  // A null template lists all fields with their numbers, and field 3, never set, shows up empty.
  // In a given template [3] becomes nothing, while [4] lies beyond the record's three fields and
  // stays as written, as do [x] and the unclosed bracket.
  const std::vector<Case> cases = {
      {nullptr, L"1: one 2: 42 3: "},
      {L"[1] and [2]; [3][4] [x] [", L"one and 42; [4] [x] ["},
  };
  for (const Case& c : cases) {
    MsiRecordSetString(record, 0, c.pattern);
    wchar_t buffer[64];
    std::uint32_t length = 64;
    EXPECT_EQ(Win32::ERROR_SUCCESS, MsiFormatRecord(0, record, buffer, &length));
    EXPECT_EQ(c.text, std::wstring(buffer, length));
  }
  std::uint32_t length = 64;
  // Handle 1 does not stand for an open install, so the call fails before the missing buffer
  // matters.
  EXPECT_EQ(Win32::ERROR_INVALID_HANDLE, MsiFormatRecord(1, record, nullptr, &length));
  MsiCloseHandle(record);
}

TEST_F(MsiDatabaseTest, LibraryDiagnosticsGoToTheSink) {
  std::mutex lock;
  std::vector<std::pair<int, std::string>> lines;
  // The sink holds references to the local mutex and vector, so it must be removed before they go
  // out of scope. It is cleared before the lines are read, which is why the loop below takes no
  // lock.
  SetMsiLogSink([&](int level, const std::string& text) {
    std::lock_guard<std::mutex> hold(lock);
    lines.emplace_back(level, text);
  });
  MSIHANDLE database = Open();
  MSIHANDLE view = 0;
  EXPECT_NE(Win32::ERROR_SUCCESS, MsiDatabaseOpenView(database, L"SELECT * FROM Missing", view));
  SetMsiLogSink(nullptr);
  MsiCloseHandle(database);
  bool found = false;
  for (const auto& line : lines) found = found || line.second == "table not found";
  EXPECT_TRUE(found) << lines.size() << " lines";
}

}  // namespace
