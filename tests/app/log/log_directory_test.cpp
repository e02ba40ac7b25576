/*
 * Drives SetLogDirectory with new, existing, relative and unusable folders and reads the kept path
 * back through GetLogDirectory and GetBootstrapperLogPath. A call that succeeds replaces the kept
 * folder and a call that raises leaves it as it was, which is why the failure tests set a known
 * folder first.
 */
#include "app/log/log_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/app_test_support.h"
#include "core/error/error.h"
#include "core/strings/text_conversion.h"

namespace {

class LogDirectoryTest : public AppTest::MachineTest {};

TEST_F(LogDirectoryTest, CreatesTheFolderWithItsParentsAndKeepsItsFullPath) {
  OrvaInstaller::SetLogDirectory(Win("logs/run/1"));
  EXPECT_TRUE(std::filesystem::is_directory(Host("logs/run/1")));
  // The kept path ends in a backslash, so a file name can be added to it directly.
  EXPECT_EQ(OrvaInstaller::GetLogDirectory(), Win("logs/run/1") + L"\\");
  EXPECT_EQ(OrvaInstaller::GetBootstrapperLogPath(), Win("logs/run/1") + L"\\bootstrapper.log");
}

// A file already in the folder has to survive: setting the directory must not empty or recreate
// it.
TEST_F(LogDirectoryTest, AnExistingFolderIsUsedUnchanged) {
  std::filesystem::create_directories(Host("existing"));
  AppTest::WriteFile(Host("existing/earlier.log"), "kept");
  OrvaInstaller::SetLogDirectory(Win("existing"));
  EXPECT_EQ(AppTest::ReadFile(Host("existing/earlier.log")), "kept");
  EXPECT_EQ(OrvaInstaller::GetLogDirectory(), Win("existing") + L"\\");
}

TEST_F(LogDirectoryTest, ARelativePathIsTakenFromTheCurrentFolder) {
  char current[4096];
  ASSERT_NE(::getcwd(current, sizeof current), nullptr);
  // The process id keeps test processes that run side by side in one folder apart.
  const std::string name = "orva-log-test-" + std::to_string(::getpid());
  const std::string host = std::string(current) + "/" + name;
  OrvaInstaller::SetLogDirectory(Common::Utf8ToWString(name + "\\a"));
  // Noted before the cleanup, which removes the folder ahead of the checks; the path comparison
  // below needs no folder on disk.
  const bool made = std::filesystem::is_directory(host + "/a");
  std::filesystem::remove_all(host);
  EXPECT_TRUE(made);
  EXPECT_EQ(OrvaInstaller::GetLogDirectory(), Platform::HostPathToWindows(host + "/a") + L"\\");
}

TEST_F(LogDirectoryTest, APathThatNamesNoFolderRaisesAndKeepsTheFormerFolder) {
  OrvaInstaller::SetLogDirectory(Win("former"));
  // '<' is not allowed in a Windows file name.
  const std::wstring path = L"C:\\logs\\bad<name";
  try {
    OrvaInstaller::SetLogDirectory(path);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), OrvaInstaller::kLogDirectoryUnusable);
    EXPECT_NE(Common::Error::GetFullText(error).find(L"Failed to create directory '" + path + L"' for the log."),
              std::wstring::npos)
        << Common::Error::GetFullTextUtf8(error);
    EXPECT_TRUE(error.GetCause().IsSet()) << "the file layer's error is the cause";
  }
  EXPECT_EQ(OrvaInstaller::GetLogDirectory(), Win("former") + L"\\");
}

// A run never goes on without its log: a folder that cannot be made, or that
// takes no files, raises with the reason, and the former folder stays.
TEST_F(LogDirectoryTest, AnUnusableFolderRaisesWithItsReason) {
  AppTest::WriteFile(Host("file"), "in the way");
  OrvaInstaller::SetLogDirectory(Win("former"));
  struct Case {
    std::wstring path;
    const char* reason;
  };
  // The first path lies below an ordinary file, so making the folder fails and the text names the
  // call; the second gives the system's not-found message.
  for (const Case& c : {Case{Win("file/logs"), "CreateDirectoryW"},
                        Case{L"Z:\\proc", "The system cannot find the file specified"}}) {
    try {
      OrvaInstaller::SetLogDirectory(c.path);
      // FAIL would return from the test here; ADD_FAILURE lets the other path be tried.
      ADD_FAILURE() << "no error for " << Common::WideToUtf8String(c.path);
    } catch (const Common::Error& error) {
      const std::string text = Common::Error::GetFullTextUtf8(error);
      EXPECT_EQ(error.GetCode(), OrvaInstaller::kLogDirectoryUnusable) << text;
      EXPECT_NE(text.find("Failed to create directory '" + Common::WideToUtf8String(c.path) + "' for the log."),
                std::string::npos)
          << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << "the reason is given: " << text;
    }
    EXPECT_EQ(OrvaInstaller::GetLogDirectory(), Win("former") + L"\\");
  }
}

}  // namespace
