/*
 * Checks how FolderHandler turns the machine's special folders and a target folder into a map from
 * folder property to drive letter. All tests but the last hand it a reader over a table, so that
 * single folders can be moved, removed or put on a network share. A folder it cannot do without
 * makes the constructor throw, before GetDrives is ever called. The last test goes through the
 * shell and GetFolderHandler instead, whose handler is kept between calls and has to be reset
 * around the test.
 */
#include "installer/framework/folder/folder_handler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <cwchar>

#include <filesystem>

#include "core/error/error.h"
#include "platform/files/drive_map.h"
#include "platform/shell/shell.h"
#include "support/machine_fixture.h"

namespace EnterpriseInstaller {
namespace {

namespace Win32 = Platform::Win32;

// Folders from a table; a CSIDL missing from it has no folder.
SpecialFolderReader Table(std::map<std::uint32_t, std::wstring> folders) {
  // The map is captured by value, so the reader stays usable after Table returns.
  return [folders](std::uint32_t csidl, std::wstring& path) {
    auto found = folders.find(csidl);
    if (found == folders.end()) return false;
    path = found->second;
    return true;
  };
}

// Each folder lies on a drive of its own, so a mix-up shows in the letter. The lower case h and
// the long path prefix before I: check that the handler still finds an upper case letter.
std::map<std::uint32_t, std::wstring> UsualFolders() {
  return {{Win32::CSIDL_SYSTEM, L"C:\\Windows\\System32"},
          {Win32::CSIDL_PROGRAM_FILES_COMMON, L"E:\\Program Files\\Common Files"},
          {Win32::CSIDL_PROGRAM_FILES_COMMONX86, L"F:\\Program Files (x86)\\Common Files"},
          {Win32::CSIDL_COMMON_PROGRAMS, L"G:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
          {Win32::CSIDL_LOCAL_APPDATA, L"h:\\Users\\u\\AppData\\Local"},
          {Win32::CSIDL_COMMON_APPDATA, L"\\\\?\\I:\\ProgramData"}};
}

TEST(FolderHandlerTest, MapsEachFolderPropertyToItsDrive) {
  FolderHandler handler(Table(UsualFolders()));
  // Six folders fill eight properties, as CSIDL_SYSTEM and CSIDL_COMMON_PROGRAMS each serve two;
  // TARGETDIR comes from the argument.
  const FolderDrives expected = {{L"SystemFolder", L'C'},       {L"System64Folder", L'C'},
                                 {L"CommonFilesFolder", L'E'},  {L"CommonFiles64Folder", L'F'},
                                 {L"ProgramMenuFolderPerMachine", L'G'}, {L"ProgramMenuFolder", L'G'},
                                 {L"LocalAppDataFolder", L'H'}, {L"CommonAppDataFolder", L'I'},
                                 {L"TARGETDIR", L'D'}};
  EXPECT_EQ(handler.GetDrives(L"D:\\Product"), expected);
}

TEST(FolderHandlerTest, EachTargetFolderHasItsOwnTargetDrive) {
  FolderHandler handler(Table(UsualFolders()));
  EXPECT_EQ(handler.GetDrives(L"d:\\Product").at(L"TARGETDIR"), L'D');
  // None of these begins with a drive letter and colon, so TARGETDIR is left out of the map
  // altogether and the eight folder properties remain.
  for (const wchar_t* noDrive : {L"\\\\server\\share\\dir", L"", L"Product", L"1:\\x"}) {
    SCOPED_TRACE(testing::Message() << std::string(noDrive, noDrive + std::wcslen(noDrive)));
    auto drives = handler.GetDrives(noDrive);
    EXPECT_EQ(drives.count(L"TARGETDIR"), 0u);
    EXPECT_EQ(drives.size(), 8u);
  }
  EXPECT_EQ(handler.GetDrives(L"Z:\\").at(L"TARGETDIR"), L'Z');
}

TEST(FolderHandlerTest, MissingX86FolderAndNetworkAppDataAreTolerated) {
  auto folders = UsualFolders();
  folders.erase(Win32::CSIDL_PROGRAM_FILES_COMMONX86);
  folders[Win32::CSIDL_LOCAL_APPDATA] = L"\\\\server\\profiles\\u\\AppData\\Local";
  auto drives = FolderHandler(Table(folders)).GetDrives(L"");
  // Falls back to the drive of CSIDL_PROGRAM_FILES_COMMON.
  EXPECT_EQ(drives.at(L"CommonFiles64Folder"), L'E');
  // A network folder keeps its entry, with kNoDrive, unlike a network target, which gets none.
  EXPECT_EQ(drives.at(L"LocalAppDataFolder"), kNoDrive);
}

TEST(FolderHandlerTest, AnyOtherFailureIsTheInternalError) {
  // Five tables lack a folder and five have one on a share. Left out are the two cases tolerated
  // above: a missing X86 folder and local application data on the network.
  std::vector<std::map<std::uint32_t, std::wstring>> broken;
  for (std::uint32_t csidl : {Win32::CSIDL_SYSTEM, Win32::CSIDL_PROGRAM_FILES_COMMON, Win32::CSIDL_COMMON_PROGRAMS,
                              Win32::CSIDL_LOCAL_APPDATA, Win32::CSIDL_COMMON_APPDATA}) {
    auto missing = UsualFolders();
    missing.erase(csidl);
    broken.push_back(missing);
  }
  for (std::uint32_t csidl : {Win32::CSIDL_SYSTEM, Win32::CSIDL_PROGRAM_FILES_COMMON,
                              Win32::CSIDL_PROGRAM_FILES_COMMONX86, Win32::CSIDL_COMMON_PROGRAMS,
                              Win32::CSIDL_COMMON_APPDATA}) {
    auto network = UsualFolders();
    network[csidl] = L"\\\\server\\share";
    broken.push_back(network);
  }
  for (std::size_t i = 0; i < broken.size(); ++i) {
    // Indexes 0 to 4 are the missing folders and 5 to 9 the network ones, in the order of the
    // lists; 6 is CSIDL_PROGRAM_FILES_COMMON on a share.
    SCOPED_TRACE(i);
    try {
      FolderHandler handler(Table(broken[i]));
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kFolderHandlerErrorCode);
      EXPECT_EQ(error.GetText(), L"An internal error has occurred.");
    }
  }
}

TEST(FolderHandlerTest, ReadsTheFoldersOfTheMachineOnce) {
  TestMachine machine;
  // Another test of the process may have made the handler on its machine,
  // and this one's goes with this machine.
  ResetFolderHandlerForTesting();
  // Declared after machine, so it resets the handler before the machine goes, also when an ASSERT
  // leaves the test early.
  struct Forget {
    ~Forget() { ResetFolderHandlerForTesting(); }
  } forget;
  const std::vector<std::uint32_t> folders = {Win32::CSIDL_SYSTEM, Win32::CSIDL_PROGRAM_FILES_COMMON,
                                              Win32::CSIDL_PROGRAM_FILES_COMMONX86, Win32::CSIDL_COMMON_PROGRAMS,
                                              Win32::CSIDL_LOCAL_APPDATA, Win32::CSIDL_COMMON_APPDATA};
  // Without them the handler creates nothing; the failure leaves no
  // handler, so the next call tries again.
  for (std::uint32_t csidl : {Win32::CSIDL_COMMON_PROGRAMS, Win32::CSIDL_LOCAL_APPDATA}) {
    std::wstring path;
    std::string host;
    ASSERT_EQ(Platform::SHGetFolderPathW(csidl, path), Platform::Hr::S_OK) << csidl;
    ASSERT_TRUE(Platform::WindowsPathToHost(path, host));
    std::filesystem::remove_all(host);
  }
  EXPECT_THROW(GetFolderHandler(), Common::Error);
  for (std::uint32_t csidl : folders) {
    std::wstring path;
    // CSIDL_FLAG_CREATE has the shell make the two folders removed above, so that the handler can
    // now be made.
    ASSERT_EQ(Platform::SHGetFolderPathW(csidl | Win32::CSIDL_FLAG_CREATE, path), Platform::Hr::S_OK) << csidl;
  }
  auto handler = GetFolderHandler();
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(GetFolderHandler(), handler);
  auto drives = handler->GetDrives(L"D:\\Product");
  for (const wchar_t* name : {L"SystemFolder", L"System64Folder", L"CommonFilesFolder", L"CommonFiles64Folder",
                              L"ProgramMenuFolderPerMachine", L"ProgramMenuFolder", L"LocalAppDataFolder",
                              L"CommonAppDataFolder"}) {
    EXPECT_EQ(drives.at(name), L'C') << std::string(name, name + std::wcslen(name));
  }
  EXPECT_EQ(drives.at(L"TARGETDIR"), L'D');
}

}  // namespace
}  // namespace EnterpriseInstaller
