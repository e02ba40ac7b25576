// Folders the user may type as the installation folder.

#include "installer/framework/disk/installation_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/strings/text_conversion.h"
#include "platform/files/drive_map.h"
#include "support/machine_fixture.h"

namespace EnterpriseInstaller {
namespace {

class InstallationPath : public ::testing::Test {
 protected:
  // Puts one folder and one plain file on the machine's C drive, so that the table can tell an
  // existing folder, which is accepted, from an existing file, which is refused.
  void SetUp() override {
    std::string host;
    ASSERT_TRUE(Platform::WindowsPathToHost(L"C:\\", host));
    std::filesystem::create_directories(host + "/Existing");
    std::ofstream(host + "/Existing/file.txt") << "x";
  }

  TestMachine machine_;
};

// The accepted rows show that the drive letter may be lower case, that one trailing backslash is
// allowed, and that the folder need not be one that SetUp made.
TEST_F(InstallationPath, AcceptsOnlyCanonicalFoldersOnExistingDrives) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"C:\\Program Files\\App", true},
      {L"c:\\Program Files\\App", true},
      {L"C:\\Existing", true},
      {L"C:\\Existing\\", true},
      {L"C:\\", true},
      {L"C:\\a\\..\\b", false},
      {L"C:\\a\\.\\b", false},
      {L"C:\\..", false},
      {L"Apps\\Sub", false},
      {L"\\Apps", false},
      {L"C:Apps", false},
      {L"C:\\Dir*", false},
      {L"C:\\Dir?", false},
      {L"C:\\a|b", false},
      {L"C:\\a\tb", false},
      {L"\\\\server\\share\\x", false},
      {L"C:/Program Files", false},
      {L"C:\\a\\\\b", false},
      {L"C:\\App.", false},
      {L"C:\\Existing\\file.txt", false},
      {L"Q:\\App", false},
      {L"", false},
  };
  for (const auto& [path, valid] : cases) {
    EXPECT_EQ(IsValidInstallationPath(path), valid) << Common::WideToUtf8String(path);
  }
}

TEST_F(InstallationPath, TooLongForTheShellIsRefused) {
  // The drive prefix adds three characters, so the accepted path has 203 and the refused one 260,
  // which is MAX_PATH and leaves no room for the terminating null.
  EXPECT_TRUE(IsValidInstallationPath(L"C:\\" + std::wstring(200, L'a')));
  EXPECT_FALSE(IsValidInstallationPath(L"C:\\" + std::wstring(257, L'a')));
}

}  // namespace
}  // namespace EnterpriseInstaller
