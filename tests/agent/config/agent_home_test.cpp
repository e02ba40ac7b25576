/*
 * Checks where the agent home is found and how paths below it are joined, split and created. The
 * home comes from the TOLVYN_HOME variable if that holds something usable, otherwise from the
 * common application data folder. The folder tests pass Windows paths to the code and then look at
 * the same places through their host paths with stat.
 */
#include "agent/config/agent_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "agent/stand_in/agent_fixture.h"
#include "core/strings/text_conversion.h"
#include "platform/shell/shell.h"
#include "support/file_text.h"

namespace Tlv {
namespace {

using AgentTest::ScopedWindowsVariable;

// Asks the shell for the folder, so the expected fallback is not a fixed path. The call's result
// is not looked at here; the caller asserts that the text is not empty.
std::string CommonAppData() {
  std::wstring folder;
  Platform::SHGetFolderPathW(Platform::Win32::CSIDL_COMMON_APPDATA | Platform::Win32::CSIDL_FLAG_CREATE, folder);
  return Common::WideToUtf8String(folder);
}

TEST(AgentHome, VariableWinsWithoutOneTrailingBackslash) {
  TestMachine machine;
  // Exactly one trailing backslash is cut, so a value ending in two keeps one.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"D:\\Agent\\", "D:\\Agent"},
      {"D:\\Agent\\\\", "D:\\Agent\\"},
      {"D:\\Agent", "D:\\Agent"},
  };
  for (const auto& [value, home] : cases) {
    ScopedWindowsVariable variable(L"TOLVYN_HOME", value);
    EXPECT_EQ(GetAgentHome(), home) << value;
  }
}

TEST(AgentHome, WithoutAUsableVariableItIsUnderCommonAppData) {
  TestMachine machine;
  const std::string fallback = CommonAppData() + "\\Quorbel\\Agent";
  ASSERT_NE(CommonAppData(), "");
  // A lone backslash is empty once its trailing backslash is cut, so it has to fall back just like
  // an empty or unset variable.
  for (const char* value : {"\\", "", static_cast<const char*>(nullptr)}) {
    ScopedWindowsVariable variable(L"TOLVYN_HOME", value);
    EXPECT_EQ(GetAgentHome(), fallback) << (value ? value : "(unset)");
  }
}

TEST(AgentHome, JoinPathPutsOneBackslashBetween) {
  // Each row holds the left part, the right part and the result. An empty left part adds no
  // separator, and an empty right part leaves no trailing one.
  const std::vector<std::vector<std::string>> cases = {
      {"C:\\Home\\", "etc\\a.yaml", "C:\\Home\\etc\\a.yaml"},
      {"C:\\Home", "\\etc\\a.yaml", "C:\\Home\\etc\\a.yaml"},
      {"C:\\Home", "etc\\a.yaml", "C:\\Home\\etc\\a.yaml"},
      {"", "etc\\a.yaml", "etc\\a.yaml"},
      {"C:\\Home\\", "", "C:\\Home"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c[0], c[1]), c[2]) << c[0] << " + " << c[1];
}

TEST(AgentHome, ParentDirectoryEndsWithItsSeparator) {
  // Both kinds of slash count as separators. A path without one comes back whole, not as an empty
  // string.
  EXPECT_EQ(GetParentDirectory("C:\\Home\\etc\\a.yaml"), "C:\\Home\\etc\\");
  EXPECT_EQ(GetParentDirectory("C:\\Home/etc/a.yaml"), "C:\\Home/etc/");
  EXPECT_EQ(GetParentDirectory("a.yaml"), "a.yaml");
}

TEST(AgentHome, CreateDirectoriesMakesTheFoldersOwnerOnly) {
  AgentTest::AgentHome home;
  // The text after the last separator is taken as a file name, so folders are made only down to
  // tolvyn.
  EXPECT_EQ(CreateDirectories(home.Home() + "\\var\\run\\tolvyn\\tolvyn.info"), 0);
  struct stat status {};
  ASSERT_EQ(::stat(home.HostPath("var/run/tolvyn").c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  // The mask drops the file type bits, leaving the permissions to compare.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_NE(::stat(home.HostPath("var/run/tolvyn/tolvyn.info").c_str(), &status), 0) << "the file name is no folder";

  // With a trailing separator there is no file name, so sub itself is created too.
  EXPECT_EQ(CreateDirectories(home.Home() + "\\etc\\sub\\"), 0);
  EXPECT_EQ(::stat(home.HostPath("etc/sub").c_str(), &status), 0);
  EXPECT_EQ(CreateDirectories(home.Home() + "\\etc\\sub\\"), 0) << "existing folders are fine";
}

TEST(AgentHome, CreateDirectoriesStopsAtAFileInTheWay) {
  AgentTest::AgentHome home;
  home.Write("blocker", "x");
  // A regular file cannot hold a folder, so the call reports -1 and nothing appears below it.
  EXPECT_EQ(CreateDirectories(home.Home() + "\\blocker\\inner\\file"), -1);
  struct stat status {};
  EXPECT_NE(::stat(home.HostPath("blocker/inner").c_str(), &status), 0);
}

}  // namespace
}  // namespace Tlv
