/*
 * Opens shell directories on a test machine and checks them against the item ID lists behind them
 * and against the file system's own directories. The fixture supplies the desktop as root_ and the
 * computer folder as computer_, and these are the starting points for opening names and special
 * ids. An open hands back a raw pointer that the caller owns, so the tests wrap it at once. After
 * an open that must fail, the error is read from the directory that was asked, not from the
 * result.
 */
#include "files/win32/win32_shell_dir.h"

#include <gtest/gtest.h>

#include "core/fileobj/file_object_errors.h"
#include "files/paths/file_ioctl.h"
#include "files/paths/file_system_root.h"
#include "files/paths/the_identifier.h"
#include "files/win32/win32_shell_dir_iterator.h"
#include "files/win32_shell_dir_test_support.h"
#include "platform/machine/environment.h"
#include "platform/files/file_io.h"
#include "platform/files/file_names.h"

namespace {

using Platform::ItemIdList;

// The returned count includes the terminating null, so n - 1 characters are kept: "C:\Users"
// counts 9 and yields 8. A failure (0) or a text that needs more than 512 characters gives an
// empty string.
std::wstring Expand(const wchar_t* text) {
  wchar_t buffer[512];
  const std::uint32_t n = Platform::ExpandEnvironmentStrings(text, buffer, 512);
  return n > 0 && n <= 512 ? std::wstring(buffer, n - 1) : L"";
}

bool Exists(const std::wstring& path) {
  return Platform::GetFileAttributesW(path.c_str()) != Platform::Win32::INVALID_FILE_ATTRIBUTES;
}

using ShellDirTest = ShellTest::ShellDirFixture;
using ShellTest::Shell;

TEST_F(ShellDirTest, SpecialFoldersOpenAndAreMadeFromAnyWindowsDirectory) {
  const std::wstring profile = Expand(L"%USERPROFILE%");
  struct Case {
    std::uint32_t id;
    std::wstring path;
  };
  // Ids 143 and 156 lead to the same folder, so the path alone does not tell which of them was
  // asked for.
  const Case cases[] = {
      {143, L"C:\\ProgramData\\"},
      {156, L"C:\\ProgramData\\"},
      {144, profile + L"\\AppData\\Roaming\\"},
      {145, profile + L"\\AppData\\Local\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::unique_ptr<rio_dir> fileSystem = CreateFileSystemRoot();
    std::unique_ptr<rio_dir> folder(fileSystem->OpenSpecialDir(c.id));
    // The streamed part runs only when the assertion fails, so on success the error state is still
    // untouched for the HasError check that follows.
    ASSERT_NE(folder, nullptr) << Common::Error::GetFullTextUtf8(fileSystem->TakeLastError());
    EXPECT_FALSE(fileSystem->HasError());
    EXPECT_EQ(folder->GetSystemPath(), c.path);
    EXPECT_TRUE(Exists(c.path));

    std::unique_ptr<i_dir> shellFolder(root_->OpenSpecialDir(c.id));
    ASSERT_NE(shellFolder, nullptr);
    EXPECT_EQ(shellFolder->GetSystemPath(), c.path);
  }
}

TEST_F(ShellDirTest, UnknownSpecialIdsAreNotSupported) {
  for (const std::uint32_t id : {146u, 149u, 200u}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(root_->OpenSpecialDir(id), nullptr);
    EXPECT_EQ(root_->TakeLastError().GetCode(), FileError::kNotSupported);
  }
  // The file system root has its own OpenSpecialDir, so the refusal is checked there too.
  const std::unique_ptr<rio_dir> fileSystem = CreateFileSystemRoot();
  EXPECT_EQ(fileSystem->OpenSpecialDir(146), nullptr);
  EXPECT_EQ(fileSystem->TakeLastError().GetCode(), FileError::kNotSupported);
}

TEST_F(ShellDirTest, VirtualSpecialFoldersHaveNoSystemPath) {
  struct Case {
    std::uint32_t id;
    std::uint32_t type;  // of the folder's item in the desktop
  };
  // The two folders cannot be told apart by their own GetType, which is kOtherDrive for both; only
  // the entry that GetSelfIterator stands on carries the type listed here.
  const Case cases[] = {{138, FileType::kComputer}, {139, FileType::kNetwork}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<i_dir> folder(root_->OpenSpecialDir(c.id));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetSystemPath(), L"");
    EXPECT_EQ(folder->OpenWritable(), nullptr);
    EXPECT_EQ(folder->TakeLastError().GetCode(), FileError::kOpenFailed);
    EXPECT_EQ(folder->GetType(), FileType::kOtherDrive);
    auto self = folder->GetSelfIterator();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetType(), c.type);
  }
  std::unique_ptr<i_dir> documents(root_->OpenSpecialDir(147));
  ASSERT_NE(documents, nullptr);
  // The closing backslash is part of the expanded text because GetSystemPath ends a real folder's
  // path with one.
  EXPECT_EQ(documents->GetSystemPath(), Expand(L"%USERPROFILE%\\Documents\\"));
}

TEST(ShellDirOldWindows, NetworkFallsBackToTheOlderFolder) {
  // This test needs a particular kind of machine, so it builds its own and does without the
  // fixture.
  TestMachine machine("win51-workstation");
  auto root = CreateShellRoot();
  std::unique_ptr<i_dir> network(root->OpenSpecialDir(139));
  ASSERT_NE(network, nullptr);
  // The network folder has no path to compare, so it is identified by its item ID list, taken here
  // straight from the platform for the older folder id.
  ItemIdList expected;
  ASSERT_EQ(Platform::SHGetSpecialFolderLocation(Platform::Win32::CSIDL_NETWORK, expected), Platform::Hr::S_OK);
  EXPECT_TRUE(Platform::ILIsEqual(Shell(network.get())->IdList(), expected));
}

TEST_F(ShellDirTest, DotsAndParents) {
  std::unique_ptr<i_dir> same(root_->OpenDir(L"."));
  ASSERT_NE(same, nullptr);
  // The desktop is the root of the shell namespace and has the empty list, so comparing with
  // ILEmpty identifies it. Going up from the desktop stays there instead of failing.
  EXPECT_EQ(Shell(same.get())->IdList(), Platform::ILEmpty());
  std::unique_ptr<i_dir> desktopParent(root_->OpenDir(L".."));
  ASSERT_NE(desktopParent, nullptr);
  EXPECT_EQ(Shell(desktopParent.get())->IdList(), Platform::ILEmpty());

  std::unique_ptr<i_dir> parent(computer_->OpenDir(L".."));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(Shell(parent.get())->IdList(), Platform::ILEmpty());

  // A list whose parent cannot be bound: an item of an unknown kind.
  win32_shell_dir broken(computer_->GetShellFolder(), ItemIdList{3, 0, 0x77, 4, 0, 0x77, 1, 0, 0});
  // The nine bytes are two items and an end mark. Each item starts with its own size, low byte
  // first: 3 bytes, then 4 bytes, then two zeros. Going up drops the 4-byte item and leaves the
  // 3-byte one to be bound as the parent.
  EXPECT_EQ(broken.OpenDir(L".."), nullptr);
  EXPECT_EQ(broken.TakeLastError().GetCode(), FileError::kNotEnoughMemory);
}

TEST_F(ShellDirTest, NamesOpenFromTheFolderPathOrFromTheDesktop) {
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\Windows\\Sub"));
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\Other"));
  std::unique_ptr<i_dir> opened(root_->OpenDir(L"C:\\Windows"));
  ASSERT_NE(opened, nullptr);
  std::unique_ptr<win32_shell_dir> windows(Shell(opened.release()));
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(windows->GetSystemPath(), L"C:\\Windows\\");

  // Inside: the list of the folder extended by the parsed rest.
  std::unique_ptr<i_dir> sub(windows->OpenDir(L"Sub"));
  ASSERT_NE(sub, nullptr);
  // Both references point into directories owned by this test, so sub and windows must stay alive
  // until the last comparison below.
  const ItemIdList& subList = Shell(sub.get())->IdList();
  const ItemIdList& windowsList = windows->IdList();
  // The added item has three bytes ahead of the name and two for each of the three characters of
  // "Sub", 9 bytes in all. The end mark is counted in both sizes and cancels out.
  EXPECT_EQ(subList.size(), windowsList.size() + 3 + 2 * 3);
  // The last two bytes of the folder's list are its end mark. They are left out because in the
  // longer list the new item begins at that place.
  EXPECT_TRUE(std::equal(windowsList.begin(), windowsList.end() - 2, subList.begin()));
  EXPECT_EQ(sub->GetSystemPath(), L"C:\\Windows\\Sub\\");

  // Outside the folder (an absolute path): parsed from the desktop.
  std::unique_ptr<i_dir> elsewhere(windows->OpenDir(L"C:\\Other"));
  ASSERT_NE(elsewhere, nullptr);
  EXPECT_EQ(elsewhere->GetSystemPath(), L"C:\\Other\\");

  // In a virtual folder the name is parsed from the desktop.
  std::unique_ptr<i_dir> fromComputer(computer_->OpenDir(L"C:\\Windows\\Sub"));
  ASSERT_NE(fromComputer, nullptr);
  // The same folder must get the same list whether it was reached through its parent or by its
  // full path.
  EXPECT_EQ(Shell(fromComputer.get())->IdList(), subList);

  EXPECT_EQ(windows->OpenDir(L"Missing"), nullptr);
  EXPECT_EQ(windows->TakeLastError().GetCode(), FileError::kFileNotFound);
  const wchar_t* path = L"C:\\Windows\\Sub\\file.txt";
  // OpenParentDir moves the caller's pointer forward to the last name and opens what stands before
  // it. The pointer still refers to the same literal, so nothing has to be freed.
  std::unique_ptr<i_dir> holder(root_->OpenParentDir(path));
  ASSERT_NE(holder, nullptr);
  EXPECT_STREQ(path, L"file.txt");
  EXPECT_EQ(holder->GetSystemPath(), L"C:\\Windows\\Sub\\");
}

TEST_F(ShellDirTest, SystemPaths) {
  // This host folder stands for the share, so that the two network names in the table can be
  // opened.
  std::filesystem::create_directories(machine_->Root() + "/unc/srv/share");
  struct Case {
    const wchar_t* name;
    std::wstring path;
  };
  const Case cases[] = {
      {L"C:", L"C:\\"},
      {L"C:\\Windows", L"C:\\Windows\\"},
      {L"\\\\srv\\share", L"\\\\srv\\share\\"},
      {L"\\\\srv", L"\\\\srv\\"},
      {nullptr, L""},  // the computer, last: it is moved out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Open parses names through computer_, so no named case can follow the one that moves it out.
    // TearDown only resets the pointer, which does no harm when it is already null.
    auto directory = c.name != nullptr ? Open(c.name) : std::move(computer_);
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->GetSystemPath(), c.path);
    // The path can also be asked for through IOCTL, and both ways must agree, including the empty
    // answer of the computer folder.
    ioctl_system_path request;
    directory->IOCTL(request);
    EXPECT_EQ(request.path, c.path);
    EXPECT_FALSE(directory->HasError());
  }
}

TEST_F(ShellDirTest, Relations) {
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\A"));
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\A\\B"));
  ASSERT_TRUE(Platform::CreateDirectoryW(L"C:\\C"));
  auto a = Open(L"C:\\A"), b = Open(L"C:\\A\\B"), c = Open(L"C:\\C"), drive = Open(L"C:\\");
  // The folder was created as "A"; opening it as "a" gives a second object for the same place,
  // which must still compare as equal.
  auto again = Open(L"C:\\a");
  ASSERT_TRUE(a && b && c && drive && again);
  const std::unique_ptr<rio_dir> fileSystem = CreateFileSystemRoot();
  struct Case {
    const char* what;
    win32_shell_dir* self;
    i_dir* other;
    int relation;
  };
  // GetRelation answers 0 for the same folder, 1 when the other lies anywhere below this one and 2
  // for everything else. It depends on direction: from A to A\B it is 1, from A\B to A it is 2.
  // Depth does not matter, so the drive also gives 1 for A\B.
  const Case cases[] = {
      {"itself", a.get(), a.get(), 0},
      {"the same folder by another case", a.get(), again.get(), 0},
      {"a sub-folder", a.get(), b.get(), 1},
      {"the parent", b.get(), a.get(), 2},
      {"a sibling", a.get(), c.get(), 2},
      {"the drive holds both", drive.get(), b.get(), 1},
      {"the desktop holds everything", root_.get(), b.get(), 1},
      {"another kind of directory", a.get(), fileSystem.get(), 2},
      {"nothing", a.get(), nullptr, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(k.self->GetRelation(k.other), k.relation);
  }
}

TEST_F(ShellDirTest, ItemIdListsOfIdentifiers) {
  win32_shell_dir* computer = computer_.get();
  auto entries = computer->GetIterator();
  ASSERT_NE(entries, nullptr);
  const auto identifier = entries->GetIdentifier();
  ASSERT_NE(identifier, nullptr);
  // One item of 4 bytes: the size in two bytes, the kind 0x2F and the drive letter, followed by
  // the two zero bytes that end the list.
  const ItemIdList drive{4, 0, 0x2F, 'C', 0, 0};
  // The flag asks for the list relative to the folder; without it the folder's own list is put in
  // front. A null identifier means the folder itself, which has an absolute list but no relative
  // one.
  EXPECT_EQ(computer->GetItemIdList(identifier.get(), true), drive);
  EXPECT_EQ(computer->GetItemIdList(identifier.get(), false), Platform::ILCombine(computer->IdList(), drive));
  EXPECT_EQ(computer->GetItemIdList(nullptr, false), computer->IdList());
  EXPECT_EQ(computer->GetItemIdList(nullptr, true), std::nullopt);

  const auto absolute = computer->MakeIdentifier(drive, false);
  // The bytes are read in place, so the identifier in absolute has to outlive this pointer.
  const auto* made = the_identifier::From(absolute.get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ItemIdList(made->Bytes(), made->Bytes() + made->ByteCount()),
            Platform::ILCombine(computer->IdList(), drive));

  // LocatePath splits an absolute list into the folder that holds the last item and an identifier
  // for that item, so the pair can be passed on to OpenDir as it is below.
  auto located = root_->LocatePath(Platform::ILCombine(computer->IdList(), drive));
  ASSERT_NE(located.first, nullptr);
  EXPECT_EQ(computer->GetRelation(located.first.get()), 0);
  EXPECT_EQ(Shell(located.first.get())->IdList(), computer->IdList());
  EXPECT_EQ(computer->CompareIdentifiers(located.second.get(), identifier.get()), 0);
  // Nothing in this namespace is a shortcut: the entry lives where it is.
  auto resolved = computer->ResolveSymLinks(identifier.get(), true);
  ASSERT_NE(resolved.first, nullptr);
  EXPECT_EQ(Shell(resolved.first.get())->IdList(), computer->IdList());
  EXPECT_EQ(computer->CompareIdentifiers(resolved.second.get(), identifier.get()), 0);

  std::unique_ptr<i_dir> opened(located.first->OpenDir(located.second.get()));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetSystemPath(), L"C:\\");
}

TEST_F(ShellDirTest, FilesAreNotOpened) {
  auto windows = Open(L"C:\\Windows");
  ASSERT_NE(windows, nullptr);
  auto self = windows->GetSelfIterator();
  ASSERT_NE(self, nullptr);
  const auto identifier = self->GetIdentifier();
  // OpenI is called by name, by identifier and by iterator, and each form must refuse by itself
  // with the same error.
  EXPECT_EQ(windows->OpenI(L"win.ini", false), nullptr);
  EXPECT_EQ(windows->TakeLastError().GetCode(), FileError::kNotSupported);
  EXPECT_EQ(windows->OpenI(identifier.get(), true), nullptr);
  EXPECT_EQ(windows->TakeLastError().GetCode(), FileError::kNotSupported);
  EXPECT_EQ(windows->OpenI(self.get(), false), nullptr);
  EXPECT_EQ(windows->TakeLastError().GetCode(), FileError::kNotSupported);

  // Reading and writing file contents is left to the file system directory for the same path,
  // which OpenWritable supplies.
  std::unique_ptr<rio_dir> writable(windows->OpenWritable());
  ASSERT_NE(writable, nullptr);
  EXPECT_EQ(writable->GetSystemPath(), L"C:\\Windows\\");
  EXPECT_EQ(windows->GetType(), FileType::kFixedDrive);
  std::uint64_t total = 0, free = 0, available = 0;
  windows->GetDriveSize(total, free, available);
  EXPECT_FALSE(windows->HasError());
  EXPECT_GT(total, 0u);
}

TEST_F(ShellDirTest, ShellErrorsMapWrappedWin32Errors) {
  struct Case {
    Platform::HRESULT hr;
    std::uint32_t code;
  };
  // An HRESULT of the form 0x8007xxxx carries a Win32 error in its low 16 bits, so 0x80070005 is
  // error 5, access denied. 0x80004005 wraps no Win32 error, and 6 has no code of its own here, so
  // both take the fallback passed as the last argument.
  const Case cases[] = {
      {0x80070005, FileError::kAccessDenied},
      {0x80070002, FileError::kFileNotFound},
      {0x80070006, FileError::kOpenFailed},  // a Win32 error without a file-layer code
      {0x80004005, FileError::kOpenFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hr);
    const Common::Error error = MakeShellError(COMMON_ERROR_LOCATION, c.hr, FileError::kOpenFailed);
    EXPECT_EQ(error.GetCode(), c.code);
    // The cause is kept even when the fallback code is used, so the original failure can still be
    // found.
    EXPECT_TRUE(error.GetCause().IsSet());
  }
}

}  // namespace
