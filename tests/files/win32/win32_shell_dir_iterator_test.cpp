/*
 * Checks what shell folders list and what an entry tells about itself: name, type, size,
 * attributes and whether it has sub-folders. An entry is reached by walking a folder's iterator,
 * by asking for a name, or by handing back an identifier obtained earlier. A walk ends when the
 * iterator holds an error, kEndOfFile being the normal one, while a failed lookup returns null and
 * leaves its error on the folder. Drives and servers are set up on the test machine, so the lists
 * do not depend on the host.
 */
#include "files/win32/win32_shell_dir_iterator.h"

#include <gtest/gtest.h>

#include "core/fileobj/file_object_errors.h"
#include "core/strings/text_conversion.h"
#include "files/win32_shell_dir_test_support.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_names.h"

namespace {

namespace Win32 = Platform::Win32;

struct Entry {
  std::wstring name;
  std::uint32_t type;
  // The answer of HasChildren. In these tests a file gives 0, a folder without sub-folders 1 and a
  // folder with some 2.
  int children;

  bool operator==(const Entry&) const = default;
};

// Lets the test framework print entries in failure messages, with the wide name turned into UTF-8.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  std::string name;
  Common::WideToUtf8(name, entry.name.c_str());
  return out << "{" << name << ", " << entry.type << ", " << entry.children << "}";
}

// Everything a listing gives, and its ending error code.
std::vector<Entry> List(i_dir& directory, std::uint32_t* endCode = nullptr) {
  auto entries = directory.GetIterator();
  EXPECT_NE(entries, nullptr);
  std::vector<Entry> listed;
  // The null check is needed because the EXPECT above records a failure but does not leave the
  // function.
  for (; entries && !entries->HasError(); entries->Next()) {
    listed.push_back({entries->GetName(), entries->GetType(), entries->HasChildren()});
  }
  // A missing iterator leaves endCode as the caller set it.
  if (entries && endCode != nullptr) *endCode = entries->GetLastError().GetCode();
  return listed;
}

using ShellIteratorTest = ShellTest::ShellDirFixture;

TEST_F(ShellIteratorTest, AnEmptyFolderListsNothing) {
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\Empty"));
  auto empty = Open(L"C:\\Empty");
  ASSERT_NE(empty, nullptr);
  std::uint32_t end = 0;
  EXPECT_TRUE(List(*empty, &end).empty());
  // The end of the list is recorded on the iterator, so the folder itself stays without an error.
  EXPECT_EQ(end, FileError::kEndOfFile);
  EXPECT_FALSE(empty->HasError());
}

TEST_F(ShellIteratorTest, TheComputerListsItsDrivesWithTheirTypes) {
  Platform::SetDriveForTesting(L'D', Folder("cd"), Win32::DRIVE_CDROM);
  Platform::SetDriveForTesting(L'E', Folder("stick"), Win32::DRIVE_REMOVABLE);
  // A letter of this type does not count as a drive, so Z is missing from the expected list.
  Platform::SetDriveForTesting(L'Z', "", Win32::DRIVE_NO_ROOT_DIR);
  const std::vector<Entry> expected{
      {L"C:\\", FileType::kFixedDrive, 2},
      {L"D:\\", FileType::kCdRomDrive, 1},
      {L"E:\\", FileType::kRemovableDrive, 1},
  };
  EXPECT_EQ(List(*computer_), expected);

  auto entries = computer_->GetIterator();
  ASSERT_NE(entries, nullptr);
  EXPECT_STREQ(entries->GetDisplayName(), L"Local Disk (C:)");
  // EXPECT_STREQ accepts null and treats two nulls as equal, so this checks that a drive has no
  // short name.
  EXPECT_STREQ(entries->GetShortName(), nullptr);
  // The iterator stands on its first entry, so OpenDir opens C:.
  std::unique_ptr<i_dir> drive(computer_->OpenDir(entries.get()));
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(drive->GetSystemPath(), L"C:\\");
}

TEST_F(ShellIteratorTest, TheDesktopListsItsOwnFoldersAndTheDesktopFolder) {
  std::unique_ptr<i_dir> desktopFolder(root_->OpenSpecialDir(148));
  ASSERT_NE(desktopFolder, nullptr);
  const std::wstring desktop = desktopFolder->GetSystemPath();
  // The folder's system path ends in a separator, so the name is appended directly. The check of
  // the self iterator cuts that last character off again.
  ASSERT_TRUE(Platform::CreateDirectoryW((desktop + L"notes").c_str()));
  const std::vector<Entry> expected{
      {L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", FileType::kComputer, 2},
      {L"::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}", FileType::kNetwork, 1},
      {L"notes", FileType::kDirectory, 1},
  };
  EXPECT_EQ(List(*root_), expected);

  auto self = root_->GetSelfIterator();
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->GetType(), FileType::kDirectory);
  EXPECT_EQ(self->GetName(), desktop.substr(0, desktop.size() - 1));
}

TEST_F(ShellIteratorTest, FilesAndFoldersTellTheirDetails) {
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\Box"));
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\Box\\leaf"));
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\Box\\tree"));
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\Box\\tree\\branch"));
  FilesTest::WriteHostFile(DriveC() + "/Box/data.bin", std::string(1234, 'x'));
  FilesTest::WriteHostFile(DriveC() + "/Box/.hidden", "h");
  ASSERT_TRUE(Platform::SetFileAttributesW(L"C:\\Box\\.hidden", Win32::FILE_ATTRIBUTE_HIDDEN));
  auto box = Open(L"C:\\Box");
  ASSERT_NE(box, nullptr);
  std::vector<Entry> listed = List(*box);
  // Sorted by name so the comparison does not depend on the order in which the folder lists its
  // entries.
  std::sort(listed.begin(), listed.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  const std::vector<Entry> expected{
      {L".hidden", FileType::kFile, 0},
      {L"data.bin", FileType::kFile, 0},
      {L"leaf", FileType::kDirectory, 1},
      {L"tree", FileType::kDirectory, 2},
  };
  EXPECT_EQ(listed, expected);

  struct Case {
    const wchar_t* name;
    std::uint64_t size;
    std::uint32_t attributes;
    bool hidden;
  };
  // A size of 0 means that the size is not checked, as for the folder. The attributes are bits
  // that must be set; others may be set as well.
  const Case cases[] = {
      {L"data.bin", 1234, 0, false},
      {L".hidden", 1, Win32::FILE_ATTRIBUTE_HIDDEN, true},
      {L"leaf", 0, Platform::Win32::FILE_ATTRIBUTE_DIRECTORY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = box->GetIterator(c.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(box->HasError());
    if (c.size != 0) {
      EXPECT_EQ(entry->GetSize(), c.size);
    }
    EXPECT_EQ(entry->GetAttributes() & c.attributes, c.attributes);
    EXPECT_EQ(entry->IsHidden(), c.hidden);
    EXPECT_GT(entry->GetModificationTime(), 1000000000000);  // after 2001, in milliseconds
    EXPECT_EQ(entry->GetUnixPermissions(), 0xFFFFFFFFu);
    // An iterator obtained by name stands on one entry and cannot walk on, so Next records
    // kNotSupported where a listing would move ahead.
    entry->Next();
    EXPECT_EQ(entry->TakeLastError().GetCode(), FileError::kNotSupported);
  }
  // Sub-folders are asked for once.
  auto leaf = box->GetIterator(L"leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->HasChildren(), 1);
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\Box\\leaf\\bud"));
  // The iterator keeps its first answer although a sub-folder exists by now. A new iterator asks
  // again and gives 2.
  EXPECT_EQ(leaf->HasChildren(), 1);
  EXPECT_EQ(box->GetIterator(L"leaf")->HasChildren(), 2);

  EXPECT_EQ(box->GetIterator(L"absent"), nullptr);
  EXPECT_EQ(box->TakeLastError().GetCode(), FileError::kFileNotFound);
}

TEST_F(ShellIteratorTest, ServersAndSharesAreTypedByTheirNames) {
  // This host folder is what the test machine serves as \\srv\share.
  std::filesystem::create_directories(machine_->Root() + "/unc/srv/share");
  std::unique_ptr<i_dir> network(root_->OpenSpecialDir(139));
  ASSERT_NE(network, nullptr);
  auto server = network->GetIterator(L"\\\\srv");
  ASSERT_NE(server, nullptr);
  // The form of the name decides the type: \\srv with one component is a server, and \\srv\share
  // with two is a share.
  EXPECT_EQ(server->GetType(), FileType::kNetworkServer);
  std::unique_ptr<i_dir> serverDir(network->OpenDir(server.get()));
  ASSERT_NE(serverDir, nullptr);
  auto share = serverDir->GetIterator(L"share");
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(share->GetType(), FileType::kNetworkShare);
  // The lookup used the short name, but the entry gives its full network path.
  EXPECT_STREQ(share->GetName(), L"\\\\srv\\share");
}

TEST_F(ShellIteratorTest, IdentifiersAreValidatedExceptOnRemovableAndOtherDrives) {
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\Gone"));
  auto drive = Open(L"C:\\");
  ASSERT_NE(drive, nullptr);
  auto gone = drive->GetIterator(L"Gone");
  ASSERT_NE(gone, nullptr);
  const auto identifier = gone->GetIdentifier();
  // Shows that the identifier works while the folder exists, so the failure after the removal has
  // no other reason.
  ASSERT_NE(drive->GetIterator(identifier.get()), nullptr);
  ASSERT_TRUE(Platform::RemoveDirectoryW(L"C:\\Gone"));
  EXPECT_EQ(drive->GetIterator(identifier.get()), nullptr);
  const Common::Error error = drive->TakeLastError();
  EXPECT_EQ(error.GetCode(), FileError::kFileNotFound);
  EXPECT_EQ(FilesTest::WindowsCause(error), Platform::Win32::ERROR_FILE_NOT_FOUND);

  // A CD-ROM drive without a disc is not asked whether it is there.
  const std::string disc = Folder("cd");
  Platform::SetDriveForTesting(L'D', disc, Win32::DRIVE_CDROM);
  auto cd = computer_->GetIterator(L"D:\\");
  ASSERT_NE(cd, nullptr);
  const auto cdIdentifier = cd->GetIdentifier();
  // With its folder gone the drive stands empty. The identifier must still give an entry, and that
  // entry keeps its CD-ROM type.
  std::filesystem::remove(disc);
  auto validated = computer_->GetIterator(cdIdentifier.get());
  ASSERT_NE(validated, nullptr);
  EXPECT_EQ(validated->GetType(), FileType::kCdRomDrive);
}

}  // namespace
