/*
 * Checks the translation between Windows paths and host paths in both directions, and the set of
 * drives with their types. In the expected results C: is the machine's `drive_c` folder, network
 * shares lie under `unc`, and Z: covers the whole host file system from its root. Tests may
 * replace, add or remove drives, and that state is reset after each test.
 */
#include "platform/files/drive_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/machine_fixture.h"
#include "platform/machine/machine_text.h"

namespace {

using namespace Platform;

class DriveMapTest : public ::testing::Test {
 protected:
  // Drive changes are not held in the fixture, so they have to be undone here. TearDown runs
  // before `machine_` is destroyed, while its folders still exist.
  void TearDown() override { ResetDrivesForTesting(); }

  TestMachine machine_;
  std::string DriveC() const { return machine_.Root() + "/drive_c"; }
};

TEST_F(DriveMapTest, WindowsPathsToHostPaths) {
  GetDriveFolder(L'C');  // makes the system drive
  std::filesystem::create_directories(DriveC() + "/Program Files/Vendor");
  std::filesystem::create_directories(machine_.Root() + "/unc/Server/Share/dir");
  struct Case {
    std::wstring path;
    std::string host;
  };
  // Parts that exist are matched without regard to case and take the host's spelling, while parts
  // that don't exist keep theirs, as in `NewFolder\Sub`. `x\..` cancels out although there is no
  // `x`, and `..` at the root of a drive stays there.
  const std::vector<Case> cases = {
      {L"C:\\", DriveC()},
      {L"c:\\program files\\VENDOR\\new.txt", DriveC() + "/Program Files/Vendor/new.txt"},
      {L"C:/Program Files/./x/../Vendor", DriveC() + "/Program Files/Vendor"},
      {L"\\\\?\\C:\\Windows\\TEMP", DriveC() + "/Windows/Temp"},
      {L"\\??\\C:\\NewFolder\\Sub", DriveC() + "/NewFolder/Sub"},
      {L"C:\\..\\..", DriveC()},
      {L"Z:\\tmp", "/tmp"},
      {L"\\\\server\\share\\DIR\\f", machine_.Root() + "/unc/Server/Share/dir/f"},
      {L"\\\\?\\UNC\\SERVER\\SHARE", machine_.Root() + "/unc/Server/Share"},
  };
  for (const Case& c : cases) {
    std::string host;
    ASSERT_TRUE(WindowsPathToHost(c.path, host)) << Utf16UnitsToUtf8(c.path) << " " << GetLastError();
    EXPECT_EQ(host, c.host) << Utf16UnitsToUtf8(c.path);
  }
}

TEST_F(DriveMapTest, PathsThatNameNothing) {
  std::filesystem::create_directories(machine_.Root() + "/unc/server/share");
  struct Case {
    std::wstring path;
    std::uint32_t error;
  };
  // An unknown server gives 53, while a known server with a missing share, or with no share named,
  // gives ERROR_BAD_NET_NAME. The characters `<` and `*`, and a colon after the drive part, give
  // 123.
  const std::vector<Case> cases = {
      {L"Q:\\x", Win32::ERROR_PATH_NOT_FOUND},
      {L"\\\\nobody\\share\\x", 53},
      {L"\\\\server\\missing\\x", Win32::ERROR_BAD_NET_NAME},
      {L"\\\\server", Win32::ERROR_BAD_NET_NAME},
      {L"C:\\a<b", 123},
      {L"C:\\a*", 123},
      {L"C:\\file:stream", 123},
      {L"\\\\?\\GLOBALROOT\\Device\\x", Win32::ERROR_PATH_NOT_FOUND},
      {L"", Win32::ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    std::string host;
    // Cleared so that the code checked below comes from this call and not from an earlier case.
    SetLastError(0);
    EXPECT_FALSE(WindowsPathToHost(c.path, host)) << Utf16UnitsToUtf8(c.path);
    EXPECT_EQ(GetLastError(), c.error) << Utf16UnitsToUtf8(c.path);
  }
}

TEST_F(DriveMapTest, RelativePathsFollowTheCurrentDirectory) {
  // The current directory belongs to the whole process and is put back at the end. The loop uses
  // EXPECT, since a failing ASSERT would return before that.
  const std::string saved = std::filesystem::current_path();
  std::filesystem::create_directories(machine_.Folder() + "/cwd");
  std::filesystem::current_path(machine_.Folder() + "/cwd");
  // The current directory lies on Z:, so `Z:y` is relative to it and `\etc` starts at the root of
  // Z:. C: has no current directory of its own here, so `C:y` starts at its root.
  const std::vector<std::pair<std::wstring, std::string>> cases = {
      {L"a\\b", machine_.Folder() + "/cwd/a/b"},
      {L"..\\x", machine_.Folder() + "/x"},
      {L"\\etc", "/etc"},
      {L"Z:y", machine_.Folder() + "/cwd/y"},
      {L"C:y", DriveC() + "/y"},
  };
  for (const auto& [path, expected] : cases) {
    std::string host;
    EXPECT_TRUE(WindowsPathToHost(path, host));
    EXPECT_EQ(host, expected) << Utf16UnitsToUtf8(path);
  }
  std::filesystem::current_path(saved);
}

TEST_F(DriveMapTest, HostPathsToWindowsPaths) {
  const std::string folder = machine_.Folder() + "/d";
  // This folder can be reached through Z: as well; the drive with the closer folder has to win,
  // giving `D:\inner`.
  SetDriveForTesting(L'D', folder, Win32::DRIVE_REMOVABLE);
  const std::vector<std::pair<std::string, std::wstring>> cases = {
      {DriveC() + "/Windows/x.txt", L"C:\\Windows\\x.txt"},
      {DriveC(), L"C:\\"},
      {folder + "/inner", L"D:\\inner"},
      {machine_.Root() + "/unc/srv/sh/f", L"\\\\srv\\sh\\f"},
      {"/etc/hosts", L"Z:\\etc\\hosts"},
      {"/", L"Z:\\"},
      {"/tmp//a/./b/../c", L"Z:\\tmp\\a\\c"},
  };
  for (const auto& [host, expected] : cases) EXPECT_EQ(HostPathToWindows(host), expected) << host;
}

TEST_F(DriveMapTest, DrivesAndTheirTypes) {
  // Bit 0 is A:, so C: is bit 2 and Z: is bit 25.
  EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 25));
  SetDriveForTesting(L'd', machine_.Folder(), Win32::DRIVE_CDROM);
  // An empty folder changes only the type. DRIVE_NO_ROOT_DIR takes Z: out of the mask, and the new
  // D: adds bit 3, so 4 + 8 = 12 is left.
  SetDriveForTesting(L'C', "", Win32::DRIVE_REMOVABLE);
  SetDriveForTesting(L'Z', "", Win32::DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 3));
  std::filesystem::create_directories(machine_.Root() + "/unc/srv/sh");
  // A type is given for roots only, so `C:\Windows\` has none although the folder belongs to C:. A
  // share counts as remote only when its folder exists.
  const std::vector<std::pair<const wchar_t*, std::uint32_t>> cases = {
      {L"C:\\", Win32::DRIVE_REMOVABLE},   {L"C:", Win32::DRIVE_REMOVABLE}, {L"d:\\", Win32::DRIVE_CDROM},
      {L"Z:\\", Win32::DRIVE_NO_ROOT_DIR}, {L"C:\\Windows\\", Win32::DRIVE_NO_ROOT_DIR},
      {L"\\\\srv\\sh\\", Win32::DRIVE_REMOTE}, {L"\\\\srv\\nothing\\", Win32::DRIVE_NO_ROOT_DIR},
      {L"\\\\?\\C:\\", Win32::DRIVE_REMOVABLE},
  };
  for (const auto& [root, type] : cases) EXPECT_EQ(GetDriveTypeW(root), type) << Utf16UnitsToUtf8(root);
  // C: keeps its folder when only its type changes.
  EXPECT_EQ(GetDriveFolder(L'C'), DriveC());
}

}  // namespace
