/*
 * Checks how a directory lists its entries with and without file ids, and how the computer folder
 * answers requests to open a whole volume. Listing goes through an iterator that is advanced until
 * it reports an error, with the end of the folder being one such error. Volume requests go through
 * nocache_dir and depend on the sector size having been asked for first.
 */
#include "files/winnt/winnt_dir.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/file_system_root.h"
#include "files/files_test_support.h"
#include "platform/files/listing_classes.h"

#include <map>

namespace {

using FilesTest::FunctionParam;
using FilesTest::PathParam;
using FilesTest::WindowsCause;

class WinntDirListingTest : public FilesTest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    root_ = CreateFileSystemRoot();
    ASSERT_TRUE(root_);
  }
  void TearDown() override {
    // The refusal is set for a drive letter through a free function, so it is lifted here even
    // when a test stops early, before it can affect the next one.
    Platform::RefuseFileIdListingsForTesting(L'C', false);
    MachineTest::TearDown();
  }

  std::unique_ptr<rio_dir> root_;
};

TEST_F(WinntDirListingTest, FileSystemsWithoutFileIdsListTheSameEntriesWithoutIds) {
  // More entries than one fetch holds, so later fetches are made too.
  std::filesystem::create_directories(DriveC() + "/many/folder");
  std::map<std::wstring, std::uint64_t> expected = {{L"folder", 0}};
  for (int i = 0; i < 150; ++i) {
    const std::string name = "file-with-a-longer-name-" + std::to_string(i);
    // File number i holds i bytes, so a size attached to the wrong name shows up in the comparison
    // of the maps.
    FilesTest::WriteHostFile(DriveC() + "/many/" + name, std::string(static_cast<std::size_t>(i), 'x'));
    expected[std::wstring(name.begin(), name.end())] = static_cast<std::uint64_t>(i);
  }
  std::unique_ptr<rio_dir> many(root_->OpenDir(L"C:\\many"));
  for (const bool refused : {false, true}) {
    Platform::RefuseFileIdListingsForTesting(L'C', refused);
    std::map<std::wstring, std::uint64_t> listed;
    bool ids = false;
    auto listing = many->GetIterator();
    ASSERT_TRUE(listing) << refused;
    for (; !listing->HasError(); listing->Next()) {
      listed[listing->GetName()] = listing->GetSize();
      ids = ids || listing->InodeId() != 0;
    }
    // The loop stops on any error, so this check tells a complete listing from one that broke off.
    EXPECT_EQ(listing->GetLastError().GetCode(), FileError::kEndOfFile) << refused;
    EXPECT_EQ(listed, expected) << refused;
    EXPECT_EQ(ids, !refused);

    // The lookup ignores case, but the entry must come back with the name as it is stored.
    auto one = many->GetIterator(L"FILE-WITH-A-LONGER-NAME-7");
    ASSERT_TRUE(one) << refused;
    EXPECT_STREQ(one->GetName(), L"file-with-a-longer-name-7");
    EXPECT_EQ(one->GetSize(), 7u);
    EXPECT_FALSE(many->GetIterator(L"missing"));
    EXPECT_EQ(many->TakeLastError().GetCode(), FileError::kFileNotFound) << refused;
  }
}

TEST_F(WinntDirListingTest, AWholeVolumeIsNotOpened) {
  std::unique_ptr<rio_dir> computer(root_->OpenSpecialDir(SpecialDir::kComputer));
  ASSERT_TRUE(computer);
  auto& volumes = dynamic_cast<nocache_dir&>(*computer);
  EXPECT_EQ(volumes.OpenNoCache(L"C:", 1, false), nullptr);
  EXPECT_EQ(computer->TakeLastError().GetCode(), FileError::kNotSupported) << "no sector size asked for yet";
  // This call has to come before the table: until the sector size is known, OpenNoCache refuses
  // without a system call, as the check above shows.
  ASSERT_EQ(volumes.GetSectorSize(), 512u);
  struct Case {
    const wchar_t* name;
    std::uint32_t mode;
    std::string function;  // empty: refused without a system call
  };
  // All rows end in kNotSupported, so the function name tells how far each got. Modes 1 and 2
  // reach OpenFileW and mode 0 reaches CreateFileNoCacheW. Only a single letter with a colon
  // counts as a volume, so "C:\" and "CC:" never reach the system.
  for (const Case& c : std::vector<Case>{{L"C:", 1, "OpenFileW"},
                                         {L"c:", 2, "OpenFileW"},
                                         {L"C:", 0, "CreateFileNoCacheW"},
                                         {L"C:\\", 1, ""},
                                         {L"CC:", 1, ""}}) {
    EXPECT_EQ(volumes.OpenNoCache(c.name, c.mode, false), nullptr);
    const Common::Error error = computer->TakeLastError();
    EXPECT_EQ(error.GetCode(), FileError::kNotSupported) << c.mode;
    EXPECT_EQ(FunctionParam(error), c.function) << c.mode;
    if (!c.function.empty()) {
      EXPECT_EQ(WindowsCause(error), Platform::Win32::ERROR_NOT_SUPPORTED);
      EXPECT_EQ(PathParam(error).substr(0, 6), L"\\\\?\\C:");
    }
  }
}

}  // namespace
