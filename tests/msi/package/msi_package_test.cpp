/*
 * Runs the package object against a real installer database, through an API layer that forwards to
 * Windows and notes the size of the stream reads. A fresh copy of the package is made per test,
 * and the base fixture's teardown counts handles left open, so databases, views, records and
 * summaries live in holders that end with their scope. Failures are checked in two layers: the
 * package's own code or text, and the Windows error attached as the cause. What is loaded into the
 * Binary table is committed through one database handle and read back through another.
 */
#include "msi/package/msi_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "msi/simple_db/msi_handle_holder.h"
#include "support/forwarding_win_api.h"
#include "msi/msi_test_support.h"
#include "platform/msi/msi_database.h"

namespace {

using MsiApi::HandleHolder;
using MsiTest::ErrorOf;
using namespace Platform;

// The real installer, with the counts of the stream reads it answered.
class CountingWinApi : public MsiTest::ForwardingWinApi {
 public:
  std::uint32_t RecordReadStream(MSIHANDLE record, std::uint32_t field, std::vector<char>& buffer,
                                 std::uint32_t& read) override {
    std::uint32_t result = ForwardingWinApi::RecordReadStream(record, field, buffer, read);
    // Recorded after the forwarded call, because read is an output that the installer fills in.
    reads.push_back(read);
    return result;
  }

  std::vector<std::uint32_t> reads;
};

using TestSupport::ReadFile;

// The Windows error attached as the cause, as its HRESULT (0 without one).
std::uint64_t CauseCode(const Common::Error& error) {
  const Common::ErrorNode* cause = error.GetCause().GetNode();
  // A cause of another kind also yields 0, so a test that expects a certain HRESULT fails on it as
  // it would on no cause.
  if (cause == nullptr || cause->code != Common::kSystemErrorCode) return 0;
  return cause->type->GetNumberParam(cause, "code");
}

// Puts a Windows error code into the low 16 bits of an HRESULT: ERROR_FILE_NOT_FOUND, 2, becomes
// 0x80070002. The arithmetic is unsigned, so widening to 64 bits does not extend the sign.
std::uint64_t Hresult(std::uint32_t windowsError) { return 0x80070000u | windowsError; }

class MsiPackageTest : public MsiTest::PackageTest {
 protected:
  HandleHolder Open(std::uint32_t mode) {
    HandleHolder database;
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. After
    // a failed open the test goes on with whatever the holder has.
    EXPECT_EQ(0u, MsiOpenDatabase(path_, mode, database.Out()));
    return database;
  }

  // Must be declared before package_, whose initializer uses it. The pointer is shared so that a
  // test can look at the reads made by the package.
  std::shared_ptr<CountingWinApi> api_ = std::make_shared<CountingWinApi>();
  std::shared_ptr<MsiApi::Package> package_ = MsiApi::CreatePackage(api_);
};

TEST_F(MsiPackageTest, ReadsSummaryStringsByPathAndByHandle) {
  HandleHolder database = Open(Win32::MSIDBOPEN_READONLY);
  HandleHolder byPath(package_->GetSummaryInformation(path_));
  HandleHolder byHandle(package_->GetSummaryInformation(database.Get()));
  for (MSIHANDLE summary : {byPath.Get(), byHandle.Get()}) {
    EXPECT_EQ(L"Fixture package", package_->GetStringSummaryInfoProperty(summary, Win32::PID_SUBJECT));
    EXPECT_EQ(L"Installer,Fixture", package_->GetStringSummaryInfoProperty(summary, Win32::PID_KEYWORDS));
    EXPECT_EQ(L"x64;1033", package_->GetStringSummaryInfoProperty(summary, Win32::PID_TEMPLATE));

    // The property exists but is not a string. The missing cause tells this apart from a failed
    // installer call, such as the unknown property 77 below, which reports the same code.
    Common::Error integer = ErrorOf([&] { package_->GetStringSummaryInfoProperty(summary, Win32::PID_PAGECOUNT); });
    EXPECT_EQ(MsiApi::kSummaryPropertyFailedCode, integer.GetCode());
    EXPECT_EQ(L"Failed to get property '14' of the summary information from the package.", integer.GetText());
    EXPECT_TRUE(integer.GetCause().IsEmpty());
  }
  Common::Error unknown = ErrorOf([&] { package_->GetStringSummaryInfoProperty(byPath.Get(), 77); });
  EXPECT_EQ(MsiApi::kSummaryPropertyFailedCode, unknown.GetCode());
  EXPECT_EQ(Hresult(Win32::ERROR_UNKNOWN_PROPERTY), CauseCode(unknown));

  std::wstring missing = folder_.WidePath("missing.msi");
  Common::Error byMissingPath = ErrorOf([&] { package_->GetSummaryInformation(missing); });
  EXPECT_EQ(MsiApi::kPackageSummaryInfoFailedCode, byMissingPath.GetCode());
  EXPECT_EQ(L"Failed to get the summary information from package '" + missing + L"'.", byMissingPath.GetText());
  EXPECT_EQ(Hresult(Win32::ERROR_FILE_NOT_FOUND), CauseCode(byMissingPath));
  // A handle that was not opened here. The handle overload has its own error code, different from
  // that of the path overload above.
  Common::Error byBadHandle = ErrorOf([&] { package_->GetSummaryInformation(MSIHANDLE{12345}); });
  EXPECT_EQ(MsiApi::kSummaryInfoFailedCode, byBadHandle.GetCode());
  EXPECT_EQ(Hresult(Win32::ERROR_INVALID_HANDLE), CauseCode(byBadHandle));
}

TEST_F(MsiPackageTest, ExtractsBinaryStreamsByteForByte) {
  struct Case {
    std::wstring name;
    std::string bytes;
    // Byte counts expected from successive reads. A short read ends the stream: 4096 + 904 = 5000
    // bytes take two reads. A stream of 8192 bytes ends on a full buffer, so a third read
    // returning 0 is needed to see the end.
    std::vector<std::uint32_t> reads;
  };
  const std::vector<Case> cases = {
      {L"Page", MsiTest::StreamBytes(MsiTest::kPageSize, 1), {4096, 4096, 0}},
      {L"Odd", MsiTest::StreamBytes(MsiTest::kOddSize, 2), {4096, 904}},
  };
  HandleHolder database = Open(Win32::MSIDBOPEN_READONLY);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    // The API object lives for the whole test, so the counts of the previous case must go first.
    api_->reads.clear();
    // Both cases write the same file. The second stream is shorter, so bytes left over from the
    // first would break the comparison.
    std::string out = folder_.Path("out.bin");
    package_->ExtractDataFromBinaryTableToFile(database.Get(), c.name, folder_.WidePath("out.bin"));
    EXPECT_EQ(c.reads, api_->reads);
    // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary data.
    EXPECT_TRUE(ReadFile(out) == c.bytes);
  }
}

TEST_F(MsiPackageTest, ExtractingAMissingStreamFailsAndCreatesNoFile) {
  HandleHolder database = Open(Win32::MSIDBOPEN_READONLY);
  // Pasted unescaped between single quotes, the second name would turn the condition into Name =
  // 'Page' OR '1'='1' and match a row. It has to be treated as plain text and find nothing.
  for (const std::wstring& name : {std::wstring(L"Missing"), std::wstring(L"Page' OR '1'='1")}) {
    SCOPED_TRACE(testing::PrintToString(name));
    Common::Error error =
        ErrorOf([&] { package_->ExtractDataFromBinaryTableToFile(database.Get(), name, folder_.WidePath("none.bin")); });
    EXPECT_EQ(MsiApi::kStreamExtractFailedCode, error.GetCode());
    EXPECT_EQ(L"Failed to extract stream '" + name + L"' to file '" + folder_.WidePath("none.bin") + L"'.",
              error.GetText());
    EXPECT_EQ(Hresult(Win32::ERROR_NO_MORE_ITEMS), CauseCode(error));
    // The stream has to be found before the output file is created, or a failed call would leave
    // an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("none.bin")));
  }
  Common::Error unwritable = ErrorOf([&] {
    package_->ExtractDataFromBinaryTableToFile(database.Get(), L"Page", folder_.WidePath("no/such/folder.bin"));
  });
  EXPECT_EQ(MsiApi::kStreamExtractFailedCode, unwritable.GetCode());
  EXPECT_NE(0u, CauseCode(unwritable));  // the system's reason for the failed create
}

TEST_F(MsiPackageTest, LoadedFilesAreStoredUnderTheirNameAndReadBack) {
  std::string script = "echo 'registered' \"$1\"\n";
  // Binary mode keeps the line feed from becoming CR LF, which would make the later comparison
  // fail. The temporary stream closes the file at the end of this statement, before it is loaded.
  std::ofstream(folder_.Path("script.cmd"), std::ios::binary) << script;
  // Holds both kinds of quotes, so the name must survive both storing and lookup unchanged.
  const std::wstring name = L"Post'Install \"script\"";
  {
    // The inner scope closes the writing handle before the package is opened again for reading.
    // Without the commit the new row would not be kept.
    HandleHolder database = Open(Win32::MSIDBOPEN_DIRECT);
    package_->LoadFileToBinaryTable(database.Get(), folder_.WidePath("script.cmd"), name);
    EXPECT_EQ(0u, MsiDatabaseCommit(database.Get()));
  }
  HandleHolder database = Open(Win32::MSIDBOPEN_READONLY);
  package_->ExtractDataFromBinaryTableToFile(database.Get(), name, folder_.WidePath("back.cmd"));
  EXPECT_EQ(script, ReadFile(folder_.Path("back.cmd")));

  // The database is open for reading only here, yet the reported cause is the missing source file.
  Common::Error missing = ErrorOf([&] {
    package_->LoadFileToBinaryTable(database.Get(), folder_.WidePath("missing.cmd"), L"Other");
  });
  EXPECT_EQ(MsiApi::kBinaryTableLoadFailedCode, missing.GetCode());
  EXPECT_EQ(L"Failed to load file '" + folder_.WidePath("missing.cmd") + L"' into table 'Binary'.", missing.GetText());
  EXPECT_EQ(Hresult(Win32::ERROR_FILE_NOT_FOUND), CauseCode(missing));
  Common::Error duplicate = ErrorOf([&] {
    // Opened inside the lambda, so the handle is closed while the error unwinds. The name Page is
    // already taken in the table, and nothing is committed.
    HandleHolder writable = Open(Win32::MSIDBOPEN_DIRECT);
    package_->LoadFileToBinaryTable(writable.Get(), folder_.WidePath("script.cmd"), L"Page");
  });
  EXPECT_EQ(MsiApi::kBinaryTableLoadFailedCode, duplicate.GetCode());
  EXPECT_EQ(Hresult(Win32::ERROR_FUNCTION_FAILED), CauseCode(duplicate));
}

TEST_F(MsiPackageTest, ReadingIntoAnEmptyBufferAsksForNoBytes) {
  HandleHolder database = Open(Win32::MSIDBOPEN_READONLY);
  HandleHolder view;
  ASSERT_EQ(0u, MsiDatabaseOpenView(database.Get(), L"SELECT Data FROM Binary WHERE Name = 'Page'", view.Out()));
  ASSERT_EQ(0u, MsiViewExecute(view.Get(), 0));
  // Declared after the view and the database, so the record is released first, then the view, then
  // the database.
  HandleHolder record;
  ASSERT_EQ(0u, MsiViewFetch(view.Get(), record.Out()));
  std::vector<char> empty;
  // Starts at a value other than 0, so the check below proves that the call wrote the count.
  std::uint32_t read = 99;
  EXPECT_EQ(0u, MsiApi::CreateWinApi()->RecordReadStream(record.Get(), 1, empty, read));
  EXPECT_EQ(0u, read);
}

}  // namespace
