/*
 * Watches a folder for changes through handles that can be waited on, while the tests change the
 * files beneath it by host calls. A handle starts unsignalled, signals when a change its filter
 * names happens, and stays signalled until it is re-armed. The tests check the filters, repeated
 * re-arming, watches over a whole subtree and the errors for bad arguments. Waits for an expected
 * change use the long timeout, and checks that nothing is pending use zero.
 */
#include "platform/files/change_notification.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "support/machine_fixture.h"

namespace {

using namespace Platform;

// Long enough that a change the host reports is never missed, short enough
// that a lost one fails the test instead of hanging it.
constexpr std::uint32_t kPatience = 20000;

class NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = std::make_unique<TestMachine>();
    // Looked up once the machine exists. The tests change files by this host path and watch the
    // same folder as C:\watched.
    folder_ = GetDriveFolder(L'C') + "/watched";
    std::filesystem::create_directories(folder_ + "/sub");
    std::ofstream(folder_ + "/existing") << "x";
  }
  void TearDown() override { machine_.reset(); }

  // Makes the file or empties an existing one. The temporary stream closes at the end of the
  // statement, so the text has reached the file when this returns.
  void Touch(const std::string& name, const char* text = "x") { std::ofstream(folder_ + "/" + name) << text; }
  // Makes an existing file longer and adds no name to the folder, so a filter on names must ignore
  // it.
  void Append(const std::string& name) { std::ofstream(folder_ + "/" + name, std::ios::app) << "more"; }

  std::unique_ptr<TestMachine> machine_;
  std::string folder_;
};

TEST_F(NotificationTest, OnlyTheKindsOfTheFilterSignal) {
  struct Case {
    const char* what;
    std::uint32_t filter;
    std::function<void()> ignored;  // a change the filter does not name
    std::function<void()> change;   // one it names
  };
  // The lambdas run later, inside the loop, when the folder has been rebuilt. That is why several
  // cases can make the same "d" or rename "existing".
  const std::vector<Case> cases = {
      {"file names", Win32::FILE_NOTIFY_CHANGE_FILE_NAME, [&] { Append("existing"); }, [&] { Touch("made"); }},
      {"folder names", Win32::FILE_NOTIFY_CHANGE_DIR_NAME, [&] { Touch("file"); },
       [&] { std::filesystem::create_directory(folder_ + "/folder"); }},
      {"renames", Win32::FILE_NOTIFY_CHANGE_FILE_NAME, [&] { std::filesystem::create_directory(folder_ + "/d"); },
       [&] { std::filesystem::rename(folder_ + "/existing", folder_ + "/renamed"); }},
      {"sizes and writes", Win32::FILE_NOTIFY_CHANGE_SIZE | Win32::FILE_NOTIFY_CHANGE_LAST_WRITE,
       [&] { std::filesystem::create_directory(folder_ + "/d"); }, [&] { Append("existing"); }},
      {"attributes", Win32::FILE_NOTIFY_CHANGE_ATTRIBUTES, [&] { std::filesystem::create_directory(folder_ + "/d"); },
       [&] { ::chmod((folder_ + "/existing").c_str(), 0600); }},
      {"only this folder", Win32::FILE_NOTIFY_CHANGE_FILE_NAME, [&] { Touch("sub/inner"); }, [&] { Touch("made"); }},
  };
  for (const Case& c : cases) {
    // Everything is put back before the watch begins, so neither the last case's leftovers nor
    // this preparation can signal it.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ + "/sub");
    Touch("existing");
    const HANDLE watch = FindFirstChangeNotificationW(L"C:\\watched", false, c.filter);
    ASSERT_NE(watch, nullptr) << c.what;
    EXPECT_EQ(WaitForSingleObject(watch, 0), Win32::WAIT_TIMEOUT) << c.what;
    // The ignored change comes first. If it counted, the handle could signal again after the
    // re-arm, which the last wait would show.
    c.ignored();
    c.change();
    ASSERT_EQ(WaitForSingleObject(watch, kPatience), Win32::WAIT_OBJECT_0) << c.what;
    EXPECT_EQ(WaitForSingleObject(watch, 0), Win32::WAIT_OBJECT_0) << c.what << ": stays signalled until re-armed";
    // Re-arming clears the signal. Without it the next wait would succeed on the old change.
    ASSERT_TRUE(FindNextChangeNotification(watch));
    EXPECT_EQ(WaitForSingleObject(watch, 0), Win32::WAIT_TIMEOUT) << c.what << ": the ignored change counted";
    EXPECT_TRUE(FindCloseChangeNotification(watch));
  }
}

TEST_F(NotificationTest, ReArmedHandlesSignalTheNextChange) {
  // The prefix and the capitals must still lead to the folder that was made as "watched".
  const HANDLE watch = FindFirstChangeNotificationW(L"\\\\?\\C:\\WATCHED", false, Win32::FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(watch, nullptr);
  const HANDLE idle = CreateEvent(true, false);
  for (const char* name : {"one", "two", "three"}) {
    Touch(name);
    // The idle event is never set, so the wait has to end on index 1, the watch. This shows that
    // such a handle can be waited on together with handles of another kind.
    const HANDLE both[] = {idle, watch};
    ASSERT_EQ(WaitForMultipleObjects(2, both, false, kPatience), Win32::WAIT_OBJECT_0 + 1) << name;
    // Needed in each round: a handle left signalled would let the next wait pass without a new
    // file.
    ASSERT_TRUE(FindNextChangeNotification(watch));
  }
  CloseHandle(idle);
  EXPECT_TRUE(FindCloseChangeNotification(watch));
}

TEST_F(NotificationTest, ASubtreeWatchSeesFoldersMadeAfterItBegan) {
  // The second argument asks for the whole subtree, so a file in "sub" counts here although the
  // same change is ignored by a watch on the folder alone.
  const HANDLE watch = FindFirstChangeNotificationW(L"C:\\watched", true, Win32::FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(watch, nullptr);
  Touch("sub/inner");
  ASSERT_EQ(WaitForSingleObject(watch, kPatience), Win32::WAIT_OBJECT_0);
  ASSERT_TRUE(FindNextChangeNotification(watch));

  // Made together with its contents: the contents count even when they come
  // before the new folder is watched.
  std::filesystem::create_directories(folder_ + "/new/deeper");
  // The filter names files and not folders, so it is this file that must signal and not the two
  // new folders.
  Touch("new/deeper/file");
  ASSERT_EQ(WaitForSingleObject(watch, kPatience), Win32::WAIT_OBJECT_0);
  ASSERT_TRUE(FindNextChangeNotification(watch));
  Touch("new/deeper/second");
  EXPECT_EQ(WaitForSingleObject(watch, kPatience), Win32::WAIT_OBJECT_0);
  EXPECT_TRUE(FindCloseChangeNotification(watch));
}

TEST_F(NotificationTest, Failures) {
  struct Case {
    const wchar_t* path;
    std::uint32_t filter;
    std::uint32_t error;
  };
  // A missing last part and a missing parent give different errors, and a file is no folder to
  // watch. A filter must name at least one kind of change and hold no unknown bit.
  const std::vector<Case> cases = {
      {L"C:\\missing", Win32::FILE_NOTIFY_CHANGE_FILE_NAME, Win32::ERROR_FILE_NOT_FOUND},
      {L"C:\\missing\\deeper", Win32::FILE_NOTIFY_CHANGE_FILE_NAME, Win32::ERROR_PATH_NOT_FOUND},
      {L"C:\\watched\\existing", Win32::FILE_NOTIFY_CHANGE_FILE_NAME, Win32::ERROR_DIRECTORY},
      {L"C:\\watched", 0, Win32::ERROR_INVALID_PARAMETER},
      {L"C:\\watched", 0x80, Win32::ERROR_INVALID_PARAMETER},
      {nullptr, Win32::FILE_NOTIFY_CHANGE_FILE_NAME, Win32::ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Several cases in a row expect the same error. Clearing it keeps one left by the case before
    // from passing for this one's.
    SetLastError(0);
    EXPECT_EQ(FindFirstChangeNotificationW(c.path, false, c.filter), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // An event is a valid handle but no watch. Both calls must refuse it, and the refused close must
  // leave it open for CloseHandle to succeed.
  const HANDLE event = CreateEvent(true, false);
  EXPECT_FALSE(FindNextChangeNotification(event));
  EXPECT_EQ(GetLastError(), Win32::ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindCloseChangeNotification(event));
  EXPECT_TRUE(CloseHandle(event)) << "a handle of another kind stays open";
}

}  // namespace
