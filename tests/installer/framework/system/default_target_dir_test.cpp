// The default installation folder: the machine's Program Files folder and the
// maker's folder name, or 0x627551 when the shell cannot give a usable path.

#include "installer/framework/system/default_target_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/error/error.h"
#include "core/registry/registry_functions.h"
#include "platform/files/drive_map.h"
#include "platform/registry/registry.h"
#include "support/machine_fixture.h"

namespace {

constexpr wchar_t kCurrentVersion[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr std::uint32_t kFileNotFoundHresult = 0x80070002;

// Points the machine's Program Files folder at `folder`, made on drive C
// when `make` is set.
void MoveProgramFiles(const std::wstring& folder, bool make) {
  if (make) {
    std::string host;
    ASSERT_TRUE(Platform::WindowsPathToHost(folder, host));
    std::filesystem::create_directories(host);
  }
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kCurrentVersion, L"ProgramFilesDir",
                                          Common::RegValueData(folder))
                   .IsSet());
}

Common::Error Raised() {
  try {
    OrvaInstaller::GetDefaultTargetDir();
  } catch (const Common::Error& error) {
    return error;
  }
  return {};
}

TEST(DefaultTargetDir, IsTheMakersFolderInProgramFiles) {
  TestMachine machine;
  EXPECT_EQ(OrvaInstaller::GetDefaultTargetDir(), L"C:\\Program Files\\VazaraDodiro");
}

TEST(DefaultTargetDir, AFolderTheShellCannotGiveIsRaisedWithItsHresult) {
  TestMachine machine;
  MoveProgramFiles(L"C:\\Missing Programs", false);
  const Common::Error error = Raised();
  ASSERT_EQ(error.GetCode(), OrvaInstaller::kDefaultTargetDirNotFound);
  EXPECT_EQ(error.GetText(), L"Failed to get the default installation path.");
  const Common::Error cause = error.GetCause();
  ASSERT_NE(cause.GetNode(), nullptr);
  EXPECT_EQ(cause.GetCode(), Common::kSystemErrorCode);
  EXPECT_EQ(cause.GetNode()->type->GetNumberParam(cause.GetNode(), "code"), kFileNotFoundHresult);
}

// A folder path of exactly `length` characters, in parts the host's file
// system accepts.
std::wstring FolderOfLength(std::size_t length) {
  std::wstring folder = L"C:";
  while (folder.size() < length) {
    const std::size_t part = std::min<std::size_t>(100, length - folder.size() - 1);
    folder += L"\\" + std::wstring(part, L'p');
  }
  return folder;
}

// The folder + "\VazaraDodiro" (13) against the 259 characters a path may have.
TEST(DefaultTargetDir, APathLongerThanTheLimitIsRaisedWithoutCause) {
  struct Case {
    std::size_t folderLength;
    bool fits;
  };
  for (const Case c : {Case{246, true}, Case{247, false}, Case{300, false}}) {
    SCOPED_TRACE(c.folderLength);
    TestMachine machine;
    const std::wstring folder = FolderOfLength(c.folderLength);
    ASSERT_EQ(folder.size(), c.folderLength);
    MoveProgramFiles(folder, true);
    const Common::Error error = Raised();
    if (c.fits) {
      EXPECT_TRUE(error.IsEmpty());
      EXPECT_EQ(OrvaInstaller::GetDefaultTargetDir(), folder + L"\\VazaraDodiro");
    } else {
      EXPECT_EQ(error.GetCode(), OrvaInstaller::kDefaultTargetDirNotFound);
      EXPECT_EQ(error.GetText(), L"Failed to get the default installation path.");
      EXPECT_TRUE(error.GetCause().IsEmpty());
    }
  }
}

}  // namespace
