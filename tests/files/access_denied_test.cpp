// Access-denied answers, taken for real: each case runs in a child process
// without privileges (the tests run as root in CI, which the host never
// refuses anything).
#include "core/fileobj/file_object_errors.h"
#include "files/paths/file_system_root.h"
#include "files/paths/path_utilities.h"
#include "files/files_test_support.h"
#include "support/temp_folder.h"

namespace {

using FilesTest::FunctionParam;
using FilesTest::PathParam;
using FilesTest::WindowsCause;

// The parent builds a small tree with its own rights, and each operation then runs in a child that
// has given them up, so the host's permission bits decide the answer.
class AccessDeniedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Everybody may look in; only the owner may change anything.
    ::chmod(folder_.c_str(), 0755);
    FilesTest::WriteHostFile(folder_ + "/readonly.txt", "r");
    ::chmod((folder_ + "/readonly.txt").c_str(), 0444);
    FilesTest::WriteHostFile(folder_ + "/owned.txt", "o");
    ::chmod((folder_ + "/owned.txt").c_str(), 0644);
    // Mode 0700, set below, keeps the child from reading this folder and from passing through it,
    // so listing it and asking about secret/f are both refused.
    std::filesystem::create_directory(folder_ + "/secret");
    FilesTest::WriteHostFile(folder_ + "/secret/f", "s");
    ::chmod((folder_ + "/secret").c_str(), 0700);
  }
  std::wstring Win(const std::string& name) const { return Platform::HostPathToWindows(folder_ + "/" + name); }

  // The error a directory operation leaves, checked in an unprivileged child.
  struct Expected {
    std::uint32_t code;
    std::string function;
    std::wstring path;
  };
  void ExpectDenied(const char* what, const std::function<Common::Error(rio_dir&)>& operation,
                    const Expected& expected) {
    // The child hands back a number, so each check has its own. The checks stop at the first
    // mismatch: 3 means that code and function were right and the path was not.
    const int status = FilesTest::RunUnprivileged([&]() -> int {
      auto root = CreateFileSystemRoot();
      std::unique_ptr<rio_dir> folder(root->OpenDir(Platform::HostPathToWindows(folder_).c_str()));
      const Common::Error error = operation(*folder);
      if (error.GetCode() != expected.code) return 1;
      if (FunctionParam(error) != expected.function) return 2;
      if (PathParam(error) != expected.path) return 3;
      if (WindowsCause(error) != Platform::Win32::ERROR_ACCESS_DENIED) return 4;
      return 0;
    });
    EXPECT_EQ(status, 0) << what << " (1 code, 2 function, 3 path, 4 cause, 100 no drop)";
  }

  // Must stay above folder_, which is initialised from its path.
  TestSupport::TempFolder scratch_{"files-denied"};
  const std::string folder_ = scratch_.Path();
};

TEST_F(AccessDeniedTest, OperationsRefusedByTheHost) {
  ExpectDenied(
      "open a read-only file for writing",
      [](rio_dir& folder) {
        // Only the error left in the folder matters here, so whatever comes back is deleted at
        // once; delete accepts null.
        delete folder.OpenIO(L"readonly.txt", false);
        return folder.TakeLastError();
      },
      {FileError::kAccessDenied, "OpenFileW", L"\\\\?\\" + Win("readonly.txt")});
  ExpectDenied(
      "remove a file of a folder that may not be changed",
      [](rio_dir& folder) {
        // On a POSIX host, removing an entry needs write permission on the folder that holds it,
        // so the folder's 0755 refuses this, not the file's own mode.
        folder.Remove(L"owned.txt");
        return folder.TakeLastError();
      },
      {FileError::kAccessDenied, "DeleteFileW", L"\\\\?\\" + Win("owned.txt")});
  ExpectDenied(
      "create a folder there",
      [](rio_dir& folder) {
        folder.CreateDir(L"new", nullptr);
        return folder.TakeLastError();
      },
      {FileError::kAccessDenied, "CreateDirectoryW", L"\\\\?\\" + Win("new")});
  ExpectDenied(
      "list a folder that may not be read",
      [](rio_dir& folder) {
        std::unique_ptr<rio_dir> secret(folder.OpenDir(L"secret"));
        // The error is left in the opened folder's object, so it is taken from there and not from
        // the parent.
        secret->GetIterator();
        return secret->TakeLastError();
      },
      {FileError::kAccessDenied, "NtCreateFile", L"\\\\?\\" + Win("secret") + L"\\"});
}

TEST_F(AccessDeniedTest, FileExistThrowsOnAFolderThatMayNotBeRead) {
  const std::wstring path = Win("secret/f");
  const int status = FilesTest::RunUnprivileged([&path]() -> int {
    try {
      // Returning at all, with true or false, fails the test: a file that cannot be looked at is
      // neither there nor missing.
      FileUtils::FileExist(path);
      return 1;
    } catch (const Common::Error& error) {
      if (error.GetCode() != FileUtils::kCannotStat || PathParam(error) != path) return 2;
      return error.GetCause().GetCode() == FileError::kAccessDenied ? 0 : 3;
    }
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
