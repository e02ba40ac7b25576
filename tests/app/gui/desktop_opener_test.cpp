// The program's desktop opener hands only web addresses and existing folders
// to the desktop's opener program, as one argument each, and refuses the
// rest; a stand-in opener program records what it was given.

#include "app/gui/desktop_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/files/drive_map.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "support/poll_until.h"
#include "support/temp_folder.h"

namespace OrvaInstaller {
namespace {

class DesktopOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string logs;
    ASSERT_TRUE(Platform::WindowsPathToHost(L"C:\\Logs", logs));
    std::filesystem::create_directories(logs);
    TestSupport::WriteFile(logs + "/bootstrapper.log", "log\n");
    // Writes its arguments, one a line, then renames the file into place, so
    // a file that exists is whole.
    TestSupport::WriteFile(script_, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + folder_.Path("given.tmp") + "\"\nmv \"" +
                                        folder_.Path("given.tmp") + "\" \"" + Given() + "\"\n");
    ASSERT_EQ(::chmod(script_.c_str(), 0755), 0);
  }
  std::string Given() const { return folder_.Path("given"); }
  // What the stand-in was given; empty when it did not run within ten seconds.
  std::string WaitForGiven() const {
    TestSupport::PollUntil([this] { return TestSupport::PathExists(Given()); }, std::chrono::seconds(10),
                           std::chrono::milliseconds(10));
    return TestSupport::ReadFile(Given());
  }

  TestMachine machine_;
  TestSupport::TempFolder folder_;
  std::string script_ = folder_.Path("opener.sh");
};

TEST_F(DesktopOpenerTest, WebAddressesAndFoldersReachTheOpenerAsOneArgument) {
  std::string logs;
  ASSERT_TRUE(Platform::WindowsPathToHost(L"C:\\Logs", logs));
  const struct {
    std::wstring file;
    std::string given;
  } cases[] = {
      {L"https://docs.test/agent?topic=setup&lang=en", "https://docs.test/agent?topic=setup&lang=en\n"},
      {L"HTTP://console.test/", "HTTP://console.test/\n"},
      {L"C:\\Logs", logs + "\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(Given());
    DesktopOpener opener(std::wstring(script_.begin(), script_.end()));
    EXPECT_TRUE(opener.Open({nullptr, L"open", c.file, L"", L"", 1}));
    EXPECT_EQ(WaitForGiven(), c.given);
  }
}

TEST_F(DesktopOpenerTest, EverythingElseIsRefusedAndStartsNothing) {
  const std::wstring refused[] = {
      L"",
      L"C:\\Logs\\bootstrapper.log",  // a document
      L"C:\\Windows\\System32\\cmd.exe",
      L"C:\\Missing",
      L"file:///etc/passwd",
      L"javascript:alert(1)",
      L"https://docs.test/a b",
      L"https://docs.test/\n--help",
      L"https://",
  };
  DesktopOpener opener(std::wstring(script_.begin(), script_.end()));
  for (const std::wstring& file : refused) {
    EXPECT_FALSE(opener.Open({nullptr, L"open", file, L"", L"", 1})) << std::string(file.begin(), file.end());
  }
  EXPECT_FALSE(TestSupport::PathExists(Given()));
}

}  // namespace
}  // namespace OrvaInstaller
