/*
 * Sends requests to a directory through IOCTL and checks both the outcome and the error left
 * behind. Each request names an entry relative to the scratch folder, and the directory resolves
 * it, calls the system and puts any result into the request. The error is then taken from the
 * directory and examined for its code, the Windows cause, the failing function and the path, which
 * together show at which step the request stopped.
 */
#include "files/paths/file_ioctl.h"

#include "core/fileobj/file_object_errors.h"
#include "files/winnt/scratch_dir_test_support.h"
#include "files/winnt/winnt_dir.h"
#include "platform/files/file_handle.h"

#include <vector>

namespace {

using FilesTest::FunctionParam;
using FilesTest::PathParam;
using FilesTest::WindowsCause;
namespace Win32 = Platform::Win32;

class WinntDirIoctlTest : public FilesTest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // A failed assertion in the base SetUp only returns from that function, so without this check
    // the set-up would go on with no directory opened.
    if (HasFatalFailure()) return;
    FilesTest::WriteHostFile(Host("data.txt"), "backup me");
    FilesTest::WriteHostFile(Host("Long File Name.txt"), "x");
    FilesTest::WriteHostFile(Host("other.txt"), "y");
    std::filesystem::create_directories(Host("folder"));
  }
};

TEST_F(WinntDirIoctlTest, BackupOpensReadFilesAndFolders) {
  struct Case {
    const char* what;
    const wchar_t* name;
    bool shared;
    std::uint32_t code;  // 0: opened
    bool othersMayWrite;
  };
  const std::vector<Case> cases = {
      {"a file, others only read", L"data.txt", false, 0, false},
      {"a file, shared", L"data.txt", true, 0, true},
      {"a folder", L"folder", false, 0, false},
      {"a missing file", L"missing.txt", false, FileError::kFileNotFound, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ioctl_backup_open request;
    request.name = c.name;
    request.shared = c.shared;
    dir_->IOCTL(request);
    const Common::Error error = dir_->TakeLastError();
    EXPECT_EQ(error.GetCode(), c.code);
    // A failed open must leave the request without a file. The path is fixed because only one row
    // fails; another failing row would need its own.
    if (c.code != 0) {
      EXPECT_FALSE(request.file);
      EXPECT_EQ(FunctionParam(error), "OpenFileW");
      EXPECT_EQ(PathParam(error), Long("missing.txt"));
      continue;
    }
    ASSERT_TRUE(request.file);
    if (std::wstring(c.name) == L"data.txt") {
      char bytes[32] = {};
      std::size_t count = 0;
      request.file->Read(bytes, sizeof bytes, count);
      EXPECT_EQ(std::string(bytes, count), "backup me");
      // This second open shares everything, so only the share mode of request.file can refuse it.
      // That file must therefore still be open here. A refusal shows as a null handle.
      const Platform::HANDLE writer =
          Platform::CreateFileW(Win("data.txt").c_str(), Win32::GENERIC_WRITE, Win32::FILE_SHARE_READ |
                                Win32::FILE_SHARE_WRITE | Win32::FILE_SHARE_DELETE, Win32::OPEN_EXISTING, 0);
      EXPECT_EQ(writer != nullptr, c.othersMayWrite);
      if (writer != nullptr) Platform::CloseHandle(writer);
    }
  }
}

TEST_F(WinntDirIoctlTest, ShortNamesAreListedAndCheckedForClashes) {
  struct Case {
    const char* what;
    const wchar_t* name;
    const wchar_t* shortName;
    std::uint32_t code;
    std::uint32_t cause;
  };
  const std::vector<Case> cases = {
      {"a valid name", L"Long File Name.txt", L"LONGFI~1.TXT", 0, 0},
      {"another entry's long name", L"Long File Name.txt", L"OTHER.TXT", FileError::kAlreadyExists,
       Win32::ERROR_ALREADY_EXISTS},
      {"another entry's short name", L"other.txt", L"longfi~1.txt", FileError::kAlreadyExists,
       Win32::ERROR_ALREADY_EXISTS},
      {"not an 8.3 name", L"other.txt", L"TOOLONGNAME", FileError::kRenameFailed, Win32::ERROR_INVALID_PARAMETER},
      {"a folder", L"folder", L"FOLDER~1", 0, 0},
  };
  // The rows run in order on the same folder and build on each other: the third clashes only
  // because the first has already given LONGFI~1.TXT to the long-named file. Names are compared
  // without regard to case, so longfi~1.txt counts as taken. TOOLONGNAME has 11 characters where
  // 8.3 allows 8 before the dot.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ioctl_set_short_name request;
    request.name = c.name;
    request.short_name = c.shortName;
    dir_->IOCTL(request);
    const Common::Error error = dir_->TakeLastError();
    EXPECT_EQ(error.GetCode(), c.code);
    EXPECT_EQ(WindowsCause(error), c.cause);
    if (c.code != 0) {
      EXPECT_EQ(FunctionParam(error), "SetFileShortNameW");
      EXPECT_EQ(PathParam(error), L"\\\\?\\" + Win() + L"\\");  // the directory's own path
    }
  }
  struct Listed {
    const wchar_t* name;
    const wchar_t* shortName;
  };
  // Both attempts on other.txt were refused, so it must still have no short name. That is reported
  // as an empty string, not as null.
  for (const Listed& l : std::vector<Listed>{
           {L"Long File Name.txt", L"LONGFI~1.TXT"}, {L"other.txt", L""}, {L"folder", L"FOLDER~1"}}) {
    SCOPED_TRACE(l.name);
    auto entry = dir_->GetIterator(l.name);
    ASSERT_TRUE(entry);
    ASSERT_NE(entry->GetShortName(), nullptr);
    EXPECT_EQ(std::wstring(entry->GetShortName()), l.shortName);
    EXPECT_EQ(std::wstring(entry->GetName()), l.name);  // the other answers stay
  }

  ioctl_set_short_name missing;
  missing.name = L"missing.txt";
  missing.short_name = L"MISSING";
  dir_->IOCTL(missing);
  const Common::Error error = dir_->TakeLastError();
  EXPECT_EQ(error.GetCode(), FileError::kFileNotFound);
  // The entry is opened before its short name is set, so a missing one fails in the open and not
  // in SetFileShortNameW.
  EXPECT_EQ(FunctionParam(error), "OpenFileW");
}

TEST_F(WinntDirIoctlTest, EncryptionIsNotSupportedByTheHost) {
  struct Case {
    const char* what;
    const wchar_t* name;
    bool encrypt;
    std::uint32_t code;
    std::uint32_t cause;
    const char* function;
  };
  const std::vector<Case> cases = {
      {"encrypting a file", L"data.txt", true, FileError::kNotSupported, Win32::ERROR_NOT_SUPPORTED, "EncryptFileW"},
      {"decrypting a folder", L"folder", false, FileError::kNotSupported, Win32::ERROR_NOT_SUPPORTED, "DecryptFileW"},
      {"a missing file", L"missing.txt", true, FileError::kFileNotFound, Win32::ERROR_FILE_NOT_FOUND, "EncryptFileW"},
      {"a name that does not resolve", L"bad*name",
       true, FileError::kOpenFailed, 0, ""},
  };
  // A cause of 0 with an empty function marks a request that ends before a system call: "bad*name"
  // contains a wildcard and is turned away while the name is resolved. There is then no system
  // path to compare.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ioctl_encryption request;
    request.name = c.name;
    request.encrypt = c.encrypt;
    dir_->IOCTL(request);
    const Common::Error error = dir_->TakeLastError();
    EXPECT_EQ(error.GetCode(), c.code);
    EXPECT_EQ(WindowsCause(error), c.cause);
    EXPECT_EQ(FunctionParam(error), c.function);
    if (c.cause != 0) {
      EXPECT_EQ(PathParam(error), L"\\\\?\\" + Win() + L"\\" + c.name);
    }
  }
  // The refused encryption must not have changed the file's contents.
  EXPECT_EQ(FilesTest::ReadHostFile(Host("data.txt")), "backup me");
}

}  // namespace
