/*
 * Tests the Win32 calls that work on names: deleting, moving, linking, creating folders, and
 * reading or setting attributes. The fixture builds a small tree with a full folder, an empty one,
 * a file, and links to a folder and to a file. Changes are made through Windows names and then
 * checked on the host with std::filesystem, so a call that reports success without doing its work
 * is caught. Refusals must also leave the right error for GetLastError.
 */
#include "platform/files/file_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/machine_fixture.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/machine/machine_text.h"

namespace {

using namespace Platform;

class FileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Host("dir/inner"));
    std::filesystem::create_directories(Host("empty"));
    std::filesystem::create_directories(Host("target"));
    std::ofstream(Host("file")) << "f";
    std::ofstream(Host("dir/inner/x")) << "x";
    ::symlink(Host("target").c_str(), Host("dirlink").c_str());
    ::symlink(Host("file").c_str(), Host("filelink").c_str());
  }
  std::string Host(const std::string& name) const { return machine_.Folder() + "/" + name; }
  std::wstring Win(const std::string& name) const { return HostPathToWindows(Host(name)); }
  // Looks at the entry itself without following a link, so a link counts as present even when its
  // target is gone.
  bool Exists(const std::string& name) const { return std::filesystem::exists(std::filesystem::symlink_status(Host(name))); }

  TestMachine machine_;
};

TEST_F(FileNamesTest, ChangesAndTheirRefusals) {
  struct Case {
    const char* what;
    std::function<bool()> call;
    std::uint32_t error;  // 0: succeeds
  };
  // The order matters because the rows share one tree. Refusals come first and must change
  // nothing; the rows that succeed then use up what the earlier ones needed. The folder link, for
  // example, is first refused by DeleteFileW and later removed by RemoveDirectoryW, and empty has
  // to survive a refused rename before it is removed.
  const std::vector<Case> cases = {
      {"delete a folder", [&] { return DeleteFileW(Win("dir").c_str()); }, Win32::ERROR_ACCESS_DENIED},
      {"delete a folder link", [&] { return DeleteFileW(Win("dirlink").c_str()); }, Win32::ERROR_ACCESS_DENIED},
      {"delete a missing file", [&] { return DeleteFileW(Win("nothing").c_str()); }, Win32::ERROR_FILE_NOT_FOUND},
      {"delete in a missing folder", [&] { return DeleteFileW(Win("no/thing").c_str()); },
       Win32::ERROR_PATH_NOT_FOUND},
      {"remove a full folder", [&] { return RemoveDirectoryW(Win("dir").c_str()); }, Win32::ERROR_DIR_NOT_EMPTY},
      {"remove a file as a folder", [&] { return RemoveDirectoryW(Win("file").c_str()); }, Win32::ERROR_DIRECTORY},
      {"remove a file link as a folder", [&] { return RemoveDirectoryW(Win("filelink").c_str()); },
       Win32::ERROR_DIRECTORY},
      {"create a taken folder", [&] { return CreateDirectoryW(Win("dir").c_str()); }, Win32::ERROR_ALREADY_EXISTS},
      {"create in a missing folder", [&] { return CreateDirectoryW(Win("no/dir").c_str()); },
       Win32::ERROR_PATH_NOT_FOUND},
      {"rename onto a file", [&] { return MoveFileExW(Win("dir/inner/x").c_str(), Win("file").c_str(), 0); },
       Win32::ERROR_ALREADY_EXISTS},
      {"rename a folder onto a file", [&] {
         // The replace flag covers a file taking the place of a file; a folder is still not put
         // over one.
         return MoveFileExW(Win("empty").c_str(), Win("file").c_str(), Win32::MOVEFILE_REPLACE_EXISTING);
       }, Win32::ERROR_ACCESS_DENIED},
      {"hard link a folder", [&] { return CreateHardLinkW(Win("l").c_str(), Win("dir").c_str()); },
       Win32::ERROR_ACCESS_DENIED},
      {"link onto a taken name", [&] { return CreateHardLinkW(Win("dir").c_str(), Win("file").c_str()); },
       Win32::ERROR_ALREADY_EXISTS},
      {"remove a folder link", [&] { return RemoveDirectoryW(Win("dirlink").c_str()); }, 0},
      {"delete a file link", [&] { return DeleteFileW(Win("filelink").c_str()); }, 0},
      {"replace a file", [&] {
         return MoveFileExW(Win("dir/inner/x").c_str(), Win("file").c_str(), Win32::MOVEFILE_REPLACE_EXISTING);
       }, 0},
      {"hard link a file", [&] { return CreateHardLinkW(Win("second").c_str(), Win("file").c_str()); }, 0},
      {"remove an empty folder", [&] { return RemoveDirectoryW(Win("empty").c_str()); }, 0},
  };
  for (const Case& c : cases) {
    // Cleared so that the error of an earlier row cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(c.call(), c.error == 0) << c.what;
    if (c.error != 0) {
      EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(Host("target"))) << "links were removed, not what they name";
  EXPECT_TRUE(Exists("file"));
  EXPECT_FALSE(Exists("dirlink"));
  EXPECT_FALSE(Exists("filelink"));
  // The replaced file came from dir/inner/x with a single name, and the hard link second added
  // another, which makes 2.
  EXPECT_EQ(std::filesystem::hard_link_count(Host("file")), 2u);
}

TEST_F(FileNamesTest, PrivateFolderIsOwnerOnlyAndNeverATakenName) {
  ASSERT_TRUE(CreatePrivateDirectoryW(Win("private").c_str()));
  // Read, write and search for the owner and nothing for the group or others, mode 0700.
  EXPECT_EQ(std::filesystem::status(Host("private")).permissions(), std::filesystem::perms::owner_all);
  SetLastError(0);
  // A second call must not quietly accept the folder that is already there, as the caller would
  // then take an entry with unknown owner and permissions for its own. A file under that name
  // counts as taken too.
  EXPECT_FALSE(CreatePrivateDirectoryW(Win("private").c_str()));
  EXPECT_EQ(GetLastError(), Win32::ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreatePrivateDirectoryW(Win("file").c_str()));
  EXPECT_EQ(GetLastError(), Win32::ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreatePrivateDirectoryW(Win("no/dir").c_str()));
  EXPECT_EQ(GetLastError(), Win32::ERROR_PATH_NOT_FOUND);
}

// Only a plain file is narrowed: through a link it would change what the link names.
TEST_F(FileNamesTest, APrivateFileIsItsOwnersOnly) {
  ASSERT_TRUE(MakeFilePrivateW(Win("file").c_str()));
  // Mode 0600: a file gets no execute permission, unlike the folder above.
  EXPECT_EQ(std::filesystem::status(Host("file")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A folder and a link are both refused with the same error, whereas a missing name is reported
  // as missing.
  for (const char* name : {"dir", "filelink"}) {
    SetLastError(0);
    EXPECT_FALSE(MakeFilePrivateW(Win(name).c_str())) << name;
    EXPECT_EQ(GetLastError(), Win32::ERROR_ACCESS_DENIED) << name;
  }
  EXPECT_FALSE(MakeFilePrivateW(Win("nothing").c_str()));
  EXPECT_EQ(GetLastError(), Win32::ERROR_FILE_NOT_FOUND);
}

TEST_F(FileNamesTest, AttributesAreKeptWithTheFile) {
  const std::wstring file = Win("file");
  // FILE_ATTRIBUTE_NORMAL stands for having no other attribute and does not appear together with
  // one.
  EXPECT_EQ(GetFileAttributesW(file.c_str()), Win32::FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(Win("dir").c_str()), Win32::FILE_ATTRIBUTE_DIRECTORY);
  // A link to a folder shows both what it is and what it leads to.
  EXPECT_EQ(GetFileAttributesW(Win("dirlink").c_str()),
            Win32::FILE_ATTRIBUTE_DIRECTORY | Win32::FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(GetFileAttributesW(Win("nothing").c_str()), Win32::INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), Win32::ERROR_FILE_NOT_FOUND);

  ASSERT_TRUE(SetFileAttributesW(file.c_str(), Win32::FILE_ATTRIBUTE_HIDDEN | Win32::FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(file.c_str()), Win32::FILE_ATTRIBUTE_HIDDEN | Win32::FILE_ATTRIBUTE_READONLY);
  // Read-only protects the file from deletion, so the attribute has to be cleared first. Setting
  // FILE_ATTRIBUTE_NORMAL does that and drops the hidden attribute as well.
  EXPECT_FALSE(DeleteFileW(file.c_str()));
  EXPECT_EQ(GetLastError(), Win32::ERROR_ACCESS_DENIED);
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), Win32::FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(file.c_str()), Win32::FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileW(file.c_str()));
}

TEST_F(FileNamesTest, RenamesDelayedUntilRestartAreRecorded) {
  // The test makes neither a.txt nor c.txt, so success here means that the request was noted, not
  // that a file was moved. A null target asks for deletion at the restart.
  ASSERT_TRUE(MoveFileExW(L"C:\\a.txt", L"C:\\b.txt", Win32::MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(MoveFileExW(L"C:\\c.txt", nullptr, Win32::MOVEFILE_DELAY_UNTIL_REBOOT));
  // Without the delay flag a null target has no meaning and is refused.
  EXPECT_FALSE(MoveFileExW(L"C:\\a.txt", nullptr, 0));
  EXPECT_EQ(GetLastError(), Win32::ERROR_INVALID_PARAMETER);
}

}  // namespace
