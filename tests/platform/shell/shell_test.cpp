/*
 * Checks the shell namespace on a simulated machine: item ID lists as raw bytes, folder paths by
 * CSIDL, parsing, listing, attributes and comparison. The usual path starts at SHGetDesktopFolder,
 * which parses a text into a list; BindToObject turns that list into a ShellFolder, whose items
 * are then listed, named or queried. Bind and ParsingNames wrap these steps. ShellTest gives each
 * test its own machine and resets the drives afterwards. Files are set up through the Windows
 * calls or written straight into the host folder behind a drive.
 */
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/drive_map.h"
#include "platform/machine/environment.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_io.h"
#include "platform/files/file_names.h"
#include "support/machine_fixture.h"

namespace {

using namespace Platform;
using namespace Platform::Win32;

// These HRESULTs carry a Win32 error in their low 16 bits under 0x8007: 0x80070035 is error 0x35,
// or 53, for a bad network path.
constexpr HRESULT kFileNotFound = 0x80070002;
constexpr HRESULT kPathNotFound = 0x80070003;
constexpr HRESULT kBadNetPath = 0x80070035;
constexpr HRESULT kInvalidName = 0x8007007B;

std::wstring Expand(const wchar_t* text) {
  wchar_t buffer[512];
  const std::uint32_t n = ExpandEnvironmentStrings(text, buffer, 512);
  // The count includes the closing NUL, hence n - 1: a 10-character result gives n = 11. Zero is a
  // failure and more than 512 means the buffer was too small; both give an empty string.
  return n > 0 && n <= 512 ? std::wstring(buffer, n - 1) : L"";
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The full parsing names of a folder's items, in listing order.
std::vector<std::wstring> ParsingNames(const ShellFolder& folder, std::uint32_t flags = 0xE0) {
  std::unique_ptr<ShellEnumerator> items;
  EXPECT_EQ(folder.EnumObjects(flags, items), Hr::S_OK);
  std::vector<std::wstring> names;
  ItemIdList item;
  // A failed EnumObjects is recorded without ending the function, so the null check keeps the loop
  // from using a missing enumerator.
  while (items && items->Next(item) == Hr::S_OK) {
    std::wstring name;
    EXPECT_EQ(folder.GetDisplayNameOf(item, SHGDN_FORPARSING, name), Hr::S_OK);
    names.push_back(name);
  }
  return names;
}

// The list is parsed from the desktop, so it must be bound from the desktop too. Gives null if
// either step fails, which callers assert against.
std::shared_ptr<ShellFolder> Bind(const std::wstring& path) {
  auto desktop = SHGetDesktopFolder();
  ItemIdList list;
  if (Failed(desktop->ParseDisplayName(path, list))) return nullptr;
  std::shared_ptr<ShellFolder> folder;
  if (Failed(desktop->BindToObject(list, folder))) return nullptr;
  return folder;
}

class ShellTest : public ::testing::Test {
 protected:
  // Drive mappings such as the D: set below would otherwise last into the next test. TearDown runs
  // before machine_ is destroyed.
  void TearDown() override { ResetDrivesForTesting(); }
  TestMachine machine_;
};

TEST(ItemIdLists, SizesAndComparisons) {
  struct Case {
    const char* what;
    ItemIdList list;
    // Bytes up to and including the terminator; 0 marks a malformed list.
    std::uint32_t size;
    // Byte offset of the last item; 0 for a single item and also for an empty or malformed list.
    std::size_t lastItem;
  };
  // An item begins with its own size in two bytes, low byte first, and a size of zero ends the
  // list. The two-item row is 3 + 4 + 2 = 9 bytes with its last item at offset 3. A size of 1
  // cannot even cover the size field, so that list is malformed.
  const Case cases[] = {
      {"desktop", {0, 0}, 2, 0},
      {"one item", {3, 0, 7, 0, 0}, 5, 0},
      {"two items", {3, 0, 7, 4, 0, 1, 2, 0, 0}, 9, 3},
      {"bytes after the terminator", {3, 0, 7, 0, 0, 9, 9}, 5, 0},
      {"item runs past the end", {9, 0, 7, 0, 0}, 0, 0},
      {"no terminator", {3, 0, 7}, 0, 0},
      {"item of size 1", {1, 0, 0, 0}, 0, 0},
      {"nothing at all", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ILGetSize(c.list), c.size);
    EXPECT_EQ(ILFindLastID(c.list), c.lastItem);
  }
  const ItemIdList one{3, 0, 7, 0, 0}, two{3, 0, 7, 4, 0, 1, 2, 0, 0};
  // The trailing 5 lies after the terminator and does not count.
  EXPECT_TRUE(ILIsEqual(one, ItemIdList{3, 0, 7, 0, 0, 5}));
  EXPECT_FALSE(ILIsEqual(one, two));
  EXPECT_FALSE(ILIsEqual(ItemIdList{3, 0, 7}, ItemIdList{3, 0, 7}));  // malformed lists equal nothing
  // Copies the first 3 bytes and closes them with a new terminator, which gives the one-item list
  // again.
  EXPECT_EQ(ILPrefix(two, 3), one);
  // The terminator of the first list is dropped: 3 bytes, then the second list's 4 + 2, make the 9
  // bytes of two.
  EXPECT_EQ(ILCombine(one, ItemIdList{4, 0, 1, 2, 0, 0}), two);
  EXPECT_EQ(ILCombine(ILEmpty(), one), one);
  EXPECT_EQ(ILCombine(one, ILEmpty()), one);
}

TEST_F(ShellTest, FolderPathsByCsidl) {
  const std::wstring profile = Expand(L"%USERPROFILE%");
  ASSERT_FALSE(profile.empty());
  struct Case {
    std::uint32_t csidl;
    std::wstring path;
  };
  const Case cases[] = {
      {CSIDL_COMMON_APPDATA, L"C:\\ProgramData"},
      {CSIDL_APPDATA, profile + L"\\AppData\\Roaming"},
      {CSIDL_LOCAL_APPDATA, profile + L"\\AppData\\Local"},
      {CSIDL_PERSONAL, profile + L"\\Documents"},
      {CSIDL_DESKTOPDIRECTORY, profile + L"\\Desktop"},
      {CSIDL_WINDOWS, Expand(L"%SystemRoot%")},
      {CSIDL_SYSTEM, Expand(L"%SystemRoot%") + L"\\System32"},
      {CSIDL_PROGRAM_FILES, Expand(L"%ProgramFiles%")},
      {CSIDL_PROGRAM_FILES_COMMON, Expand(L"%CommonProgramFiles%")},
      {CSIDL_PROGRAM_FILES_COMMONX86, Expand(L"%ProgramFiles(x86)%") + L"\\Common Files"},
      {CSIDL_COMMON_PROGRAMS, L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csidl);
    std::wstring path;
    // For a folder that is missing, the plain request must fail and must not create it as a side
    // effect. Folders already there skip this part.
    if (!Exists(c.path)) {
      EXPECT_EQ(SHGetFolderPathW(c.csidl, path), kFileNotFound);
      EXPECT_FALSE(Exists(c.path));
    }
    ASSERT_EQ(SHGetFolderPathW(c.csidl | CSIDL_FLAG_CREATE, path), Hr::S_OK);
    EXPECT_EQ(path, c.path);
    EXPECT_TRUE(Exists(c.path));
    // Once the flag has created the folder, the plain request finds it.
    EXPECT_EQ(SHGetFolderPathW(c.csidl, path), Hr::S_OK);
  }
  std::wstring path;
  // Drives and network are virtual folders without a path, so the create flag cannot help; an
  // unknown number below gets E_INVALIDARG instead.
  EXPECT_EQ(SHGetFolderPathW(CSIDL_DRIVES | CSIDL_FLAG_CREATE, path), Hr::E_FAIL);
  EXPECT_EQ(SHGetFolderPathW(CSIDL_NETWORK, path), Hr::E_FAIL);
  EXPECT_EQ(SHGetFolderPathW(0x77, path), Hr::E_INVALIDARG);
}

TEST(ShellFreshMachine, TheStandardFoldersOfEveryWindowsExistFromTheStart) {
  TestMachine machine;
  for (int csidl : {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILES_COMMON,
                    CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_COMMON_APPDATA, CSIDL_COMMON_PROGRAMS, CSIDL_APPDATA,
                    CSIDL_LOCAL_APPDATA}) {
    SCOPED_TRACE(csidl);
    std::wstring path;
    // Asked without the create flag, so S_OK means the folder is already there.
    EXPECT_EQ(SHGetFolderPathW(csidl, path), Hr::S_OK);
  }
}

TEST(ShellOldWindows, A32BitSystemHasNoX86CommonFiles) {
  TestMachine machine("win51-workstation");
  std::wstring path;
  // There is no such folder on this system, so even the create flag gets an invalid argument and
  // not a missing file.
  EXPECT_EQ(SHGetFolderPathW(CSIDL_PROGRAM_FILES_COMMONX86 | CSIDL_FLAG_CREATE, path), Hr::E_INVALIDARG);
  ASSERT_EQ(SHGetFolderPathW(CSIDL_PROGRAM_FILES_COMMON | CSIDL_FLAG_CREATE, path), Hr::S_OK);
  EXPECT_EQ(path, L"C:\\Program Files\\Common Files");
}

TEST_F(ShellTest, ParsedPathsHaveTheirItemsAndComeBackAsPaths) {
  ASSERT_TRUE(CreateDirectoryW(L"C:\\Data"));
  // Written on the host side; the drive shows the same file as C:\Data\f.txt.
  std::ofstream(GetDriveFolder(L'C') + "/Data/f.txt") << "12345";
  // Root item: 3 + 38 bytes of GUID text; drive item: 3 + 1; a name: 3 + 2 per unit.
  struct Case {
    std::wstring text;
    std::uint32_t size;
    std::wstring path;  // empty: not in the file system
  };
  // The leading 2 is the list's terminator. "Data" takes 3 + 2 * 4 = 11 bytes and "f.txt" 3 + 2 *
  // 5 = 13, so the file's list has 2 + 41 + 4 + 11 + 13 = 71. Forward slashes, a closing
  // separator, a lower-case drive or a lower-case GUID change neither the size nor the path that
  // comes back.
  const Case cases[] = {
      {L"C:\\", 2 + 41 + 4, L"C:\\"},
      {L"c:", 2 + 41 + 4, L"C:\\"},
      {L"C:\\Data", 2 + 41 + 4 + 11, L"C:\\Data"},
      {L"C:/Data/", 2 + 41 + 4 + 11, L"C:\\Data"},
      {L"C:\\Data\\f.txt", 2 + 41 + 4 + 11 + 13, L"C:\\Data\\f.txt"},
      {L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", 2 + 41, L""},
      {L"::{20d04fe0-3aea-1069-a2d8-08002b30309d}\\C:\\Data", 2 + 41 + 4 + 11, L"C:\\Data"},
      {L"::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}", 2 + 41, L""},
  };
  auto desktop = SHGetDesktopFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ItemIdList list;
    ASSERT_EQ(desktop->ParseDisplayName(c.text, list), Hr::S_OK);
    EXPECT_EQ(ILGetSize(list), c.size);
    std::wstring path;
    // A list that ends at a virtual folder parses well but must give no path.
    EXPECT_EQ(SHGetPathFromIDListW(list, path), !c.path.empty());
    if (!c.path.empty()) {
      EXPECT_EQ(path, c.path);
    }
  }
  std::wstring desktopPath;
  // The empty list is the desktop itself, and its path is the user's Desktop directory.
  ASSERT_TRUE(SHGetPathFromIDListW(ILEmpty(), desktopPath));
  EXPECT_EQ(desktopPath, Expand(L"%USERPROFILE%\\Desktop"));
}

TEST_F(ShellTest, ParseFailuresNameTheirCause) {
  struct Case {
    std::wstring text;
    HRESULT expected;
  };
  // A missing last part gives file not found, a missing part before it path not found, as does a
  // drive that is not mapped. ".." is refused as a name and not resolved, even though the path
  // would lead back to C:\Windows.
  const Case cases[] = {
      {L"C:\\missing", kFileNotFound},
      {L"C:\\missing\\deeper", kPathNotFound},
      {L"C:\\Windows\\..\\Windows", kInvalidName},
      {L"C:\\Win<dows", kInvalidName},
      {L"Q:\\", kPathNotFound},
      {L"::{00000000-0000-0000-0000-000000000000}", kFileNotFound},
      {L"\\\\nosuch\\share", kBadNetPath},
      {L"", Hr::E_INVALIDARG},
  };
  auto desktop = SHGetDesktopFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ItemIdList list;
    EXPECT_EQ(desktop->ParseDisplayName(c.text, list), c.expected);
  }
  auto computer = Bind(L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
  ASSERT_NE(computer, nullptr);
  ItemIdList list;
  // Children of the computer are drives, so a plain name is invalid here and not merely missing.
  EXPECT_EQ(computer->ParseDisplayName(L"Data", list), Hr::E_INVALIDARG);
}

TEST_F(ShellTest, TheComputerListsTheDrivesOfTheDriveMap) {
  // Adds D: to the drive map; the listing below must pick it up between C: and Z:.
  SetDriveForTesting(L'D', machine_.Folder(), DRIVE_CDROM);
  ItemIdList list;
  ASSERT_EQ(SHGetSpecialFolderLocation(CSIDL_DRIVES, list), Hr::S_OK);
  std::shared_ptr<ShellFolder> computer;
  ASSERT_EQ(SHGetDesktopFolder()->BindToObject(list, computer), Hr::S_OK);
  EXPECT_EQ(ParsingNames(*computer), (std::vector<std::wstring>{L"C:\\", L"D:\\", L"Z:\\"}));
  // Drives count as folders, so asking for non-folders alone gives nothing.
  EXPECT_TRUE(ParsingNames(*computer, SHCONTF_NONFOLDERS).empty());

  ItemIdList drive;
  ASSERT_EQ(computer->ParseDisplayName(L"d:\\", drive), Hr::S_OK);
  std::wstring name;
  ASSERT_EQ(computer->GetDisplayNameOf(drive, SHGDN_INFOLDER, name), Hr::S_OK);
  EXPECT_EQ(name, L"Local Disk (D:)");
  // The mask works both ways: on entry it holds the bits asked about, on return those that apply.
  // A drive keeps all three.
  std::uint32_t attributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
  ASSERT_EQ(computer->GetAttributesOf(drive, attributes), Hr::S_OK);
  EXPECT_EQ(attributes, SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR);
}

TEST_F(ShellTest, TheDesktopListsItsFoldersAndTheNetworkIsEmpty) {
  std::wstring desktopPath;
  // The create flag makes sure the directory exists before a folder is made inside it.
  ASSERT_EQ(SHGetFolderPathW(CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, desktopPath), Hr::S_OK);
  ASSERT_TRUE(CreateDirectoryW((desktopPath + L"\\notes").c_str()));
  // The two virtual folders come first, then the contents of the Desktop directory.
  const std::vector<std::wstring> expected{L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}",
                                           L"::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}", desktopPath + L"\\notes"};
  EXPECT_EQ(ParsingNames(*SHGetDesktopFolder()), expected);

  ItemIdList network;
  ASSERT_EQ(SHGetSpecialFolderLocation(CSIDL_NETWORK, network), Hr::S_OK);
  std::shared_ptr<ShellFolder> folder;
  ASSERT_EQ(SHGetDesktopFolder()->BindToObject(network, folder), Hr::S_OK);
  EXPECT_TRUE(ParsingNames(*folder).empty());
}

TEST(ShellOldWindows, OnlyTheOlderNetworkFolderParses) {
  TestMachine machine("win51-workstation");
  auto desktop = SHGetDesktopFolder();
  ItemIdList list;
  // This system does not know the newer network GUID; the older one parses, and CSIDL_NETWORK
  // gives the same list.
  EXPECT_EQ(desktop->ParseDisplayName(L"::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}", list), kFileNotFound);
  ASSERT_EQ(desktop->ParseDisplayName(L"::{208D2C60-3AEA-1069-A2D7-08002B30309D}", list), Hr::S_OK);
  ItemIdList network;
  ASSERT_EQ(SHGetSpecialFolderLocation(CSIDL_NETWORK, network), Hr::S_OK);
  EXPECT_TRUE(ILIsEqual(list, network));
}

TEST_F(ShellTest, SharesAreReachedThroughTheirServer) {
  // A share is a host folder under unc/server/share in the machine's root.
  std::filesystem::create_directories(machine_.Root() + "/unc/srv/share/sub");
  auto desktop = SHGetDesktopFolder();
  ItemIdList list;
  ASSERT_EQ(desktop->ParseDisplayName(L"\\\\srv\\share\\sub", list), Hr::S_OK);
  std::wstring path;
  ASSERT_TRUE(SHGetPathFromIDListW(list, path));
  EXPECT_EQ(path, L"\\\\srv\\share\\sub");

  ItemIdList server;
  ASSERT_EQ(desktop->ParseDisplayName(L"\\\\srv", server), Hr::S_OK);
  // A server alone is a valid item with a parsing name, but it is no file system path.
  EXPECT_FALSE(SHGetPathFromIDListW(server, path));
  std::wstring name;
  ASSERT_EQ(desktop->GetDisplayNameOf(server, SHGDN_FORPARSING, name), Hr::S_OK);
  EXPECT_EQ(name, L"\\\\srv");
  // The server exists and only the share is missing, so the code is 0x43, not the kBadNetPath of
  // an unknown server.
  EXPECT_EQ(desktop->ParseDisplayName(L"\\\\srv\\other", list), 0x80070043u);  // ERROR_BAD_NET_NAME
}

TEST_F(ShellTest, AttributesHiddenItemsAndValidation) {
  ASSERT_TRUE(CreateDirectoryW(L"C:\\Box"));
  ASSERT_TRUE(CreateDirectoryW(L"C:\\Box\\sub"));
  std::ofstream(GetDriveFolder(L'C') + "/Box/plain.txt") << "abc";
  std::ofstream(GetDriveFolder(L'C') + "/Box/secret.txt") << "x";
  ASSERT_TRUE(SetFileAttributesW(L"C:\\Box\\secret.txt", FILE_ATTRIBUTE_HIDDEN));
  auto box = Bind(L"C:\\Box");
  ASSERT_NE(box, nullptr);
  // The default flags 0xE0 take in folders, files and hidden items: sub, plain.txt and secret.txt.
  // Without the hidden flag, the next line loses secret.txt.
  EXPECT_EQ(ParsingNames(*box).size(), 3u);
  EXPECT_EQ(ParsingNames(*box, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS).size(), 2u);
  EXPECT_EQ(ParsingNames(*box, SHCONTF_FOLDERS), (std::vector<std::wstring>{L"C:\\Box\\sub"}));

  // SFGAO_VALIDATE only asks for a check that the item exists and is not handed back.
  // SFGAO_HASSUBFOLDER is cleared for sub because it is empty.
  constexpr std::uint32_t kAsk = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HIDDEN |
                                 SFGAO_HASSUBFOLDER | SFGAO_VALIDATE;
  struct Case {
    const wchar_t* name;
    std::uint32_t attributes;
  };
  const Case cases[] = {
      {L"sub", SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR},
      {L"plain.txt", SFGAO_FILESYSTEM},
      {L"secret.txt", SFGAO_FILESYSTEM | SFGAO_HIDDEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemIdList item;
    ASSERT_EQ(box->ParseDisplayName(c.name, item), Hr::S_OK);
    std::uint32_t attributes = kAsk;
    ASSERT_EQ(box->GetAttributesOf(item, attributes), Hr::S_OK);
    EXPECT_EQ(attributes, c.attributes);
  }
  ItemIdList plain;
  ASSERT_EQ(box->ParseDisplayName(L"plain.txt", plain), Hr::S_OK);
  ShellFindData data;
  ASSERT_EQ(box->GetFindData(plain, data), Hr::S_OK);
  EXPECT_EQ(data.size, 3u);
  EXPECT_NE(data.lastWriteTime, 0u);
  std::shared_ptr<ShellFolder> notAFolder;
  EXPECT_EQ(box->BindToObject(plain, notAFolder), Hr::E_INVALIDARG);

  ASSERT_TRUE(DeleteFileW(L"C:\\Box\\plain.txt"));
  std::uint32_t attributes = SFGAO_FILESYSTEM;
  EXPECT_EQ(box->GetAttributesOf(plain, attributes), Hr::S_OK);  // without validation the item stands
  // With validation the disk is consulted, so the deleted file is noticed although its item is
  // still well formed.
  attributes = SFGAO_FILESYSTEM | SFGAO_VALIDATE;
  EXPECT_EQ(box->GetAttributesOf(plain, attributes), kFileNotFound);

  ItemIdList parent;
  // Parsed from the desktop, this list holds the computer and the drive, so attributes are asked
  // for over two levels. C: holds at least Box, so the subfolder bit stays set.
  ASSERT_EQ(SHGetDesktopFolder()->ParseDisplayName(L"C:\\", parent), Hr::S_OK);
  std::uint32_t subfolders = SFGAO_HASSUBFOLDER;
  ASSERT_EQ(SHGetDesktopFolder()->GetAttributesOf(parent, subfolders), Hr::S_OK);
  EXPECT_EQ(subfolders, SFGAO_HASSUBFOLDER);
}

TEST_F(ShellTest, ListsThatLeadNowhereAreRefused) {
  // The folder bound here is the drive C:, so the items below are judged as children of a drive.
  auto computer = Bind(L"C:\\");
  ASSERT_NE(computer, nullptr);
  struct Case {
    const char* what;
    ItemIdList item;
  };
  // An item is a two-byte size, a kind byte and, for 0x31, a name in two-byte units. The first
  // row's 7 is 2 + 1 + 2 * 2 for "..". A size of 6 leaves 3 bytes of name, which is no whole
  // number of units, and a size of 40 reaches past the 5 bytes given. These lists are built by
  // hand, so the folder must check each item itself and not count on ParseDisplayName having done
  // so.
  const Case cases[] = {
      {"a name that climbs", {7, 0, 0x31, '.', 0, '.', 0, 0, 0}},
      {"a name with a NUL", {7, 0, 0x31, 'a', 0, 0, 0, 0, 0}},
      {"a name with a separator", {11, 0, 0x31, 'a', 0, '\\', 0, 'b', 0, 0, 0, 0, 0}},
      {"a drive item under a drive", {4, 0, 0x2F, 'C', 0, 0}},
      {"an unknown kind", {4, 0, 0x77, 'x', 0, 0}},
      {"an odd name length", {6, 0, 0x31, 'a', 0, 'b', 0, 0}},
      {"an item past the end", {40, 0, 0x31, 'a', 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<ShellFolder> folder;
    EXPECT_EQ(computer->BindToObject(c.item, folder), Hr::E_INVALIDARG);
    std::uint32_t attributes = SFGAO_FOLDER;
    EXPECT_EQ(computer->GetAttributesOf(c.item, attributes), Hr::E_INVALIDARG);
  }
  // "[" directly follows "Z", so this probes the upper edge of the drive letters.
  ItemIdList badDrive{4, 0, 0x2F, '[', 0, 0};
  std::shared_ptr<ShellFolder> folder;
  EXPECT_EQ(Bind(L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}")->BindToObject(badDrive, folder), Hr::E_INVALIDARG);
}

TEST_F(ShellTest, CompareIdsPutsFoldersFirstAndIgnoresCase) {
  ASSERT_TRUE(CreateDirectoryW(L"C:\\Zeta"));
  std::ofstream(GetDriveFolder(L'C') + "/alpha.txt") << "";
  auto drive = Bind(L"C:\\");
  ASSERT_NE(drive, nullptr);
  ItemIdList folder, file, folderAgain;
  ASSERT_EQ(drive->ParseDisplayName(L"Zeta", folder), Hr::S_OK);
  ASSERT_EQ(drive->ParseDisplayName(L"alpha.txt", file), Hr::S_OK);
  ASSERT_EQ(drive->ParseDisplayName(L"ZETA", folderAgain), Hr::S_OK);
  // By name alone alpha.txt would come before Zeta, so only the folders-first rule gives this
  // result; swapping the arguments must turn the sign round.
  EXPECT_LT(drive->CompareIDs(folder, file), 0);
  EXPECT_GT(drive->CompareIDs(file, folder), 0);
  EXPECT_EQ(drive->CompareIDs(folder, folderAgain), 0);
}

}  // namespace
