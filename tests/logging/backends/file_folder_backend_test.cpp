/*
 * Exercises the file folder backend on a temporary folder per test and judges it by the names and
 * contents left on disk. Some tests tune a channel through the manager and log to it, covering the
 * way from channel name to file. Others build a backend directly and call its scan or file check
 * by hand, with the config disabled so that no scanner thread interferes. File ages are faked by
 * setting file times in the past.
 */
#include <sys/time.h>

#include <algorithm>

#include "logging/backends/file_backends.h"
#include "logging/record/file_io.h"
#include "logging/record/log.h"
#include "support/logging_test_support.h"
#include "platform/threading/clock.h"

namespace {

using namespace LoggingTest;
using Logging::FileFolderBackend;
using Logging::FileFolderConfig;

void Log(const char* channel, const std::string& text) {
  Logging::LogText(channel, Logging::INFORMATION, text.data(), static_cast<std::uint32_t>(text.size()));
}

void SetAge(const std::string& path, std::int64_t seconds) {
  // Nanoseconds are cut to whole seconds, and a larger argument means an older file.
  const std::int64_t when = Platform::GetSystemTimeNs() / 1000000000 - seconds;
  const struct timeval times[2] = {{when, 0}, {when, 0}};
  ::utimes(path.c_str(), times);
}

class FileFolderTest : public ManagerTest {
 protected:
  FileFolderConfig Config() const {
    FileFolderConfig config;
    config.folder = dir.Path();
    // With this as the only flag, a record is stored as its bare text plus "\r\n", so tests can
    // compare whole files.
    config.flags = Logging::OF_NATIVE_EOL;
    return config;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    Logging::EnumerateFiles(dir.Path(), nullptr, nullptr,
                            [](const std::string&, const std::string& name, std::int64_t, void* context) {
                              static_cast<std::vector<std::string>*>(context)->push_back(name);
                              return true;
                            },
                            &names);
    // Directory order is not fixed; sorting allows comparison with a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  TempFolder dir;
};

TEST_F(FileFolderTest, SubChannelRecordsGoToTheirOwnFiles) {
  DebugOutputCapture reports;
  FileFolderConfig config = Config();
  config.prefix = "app_";
  config.extension = "log";
  ASSERT_EQ(0, Manager().TuneChannel("svc", config));
  Log("svc#42", "for 42");
  Log("svc", "dropped");
  Log("svc#../escape", "refused");
  // A single name shows that the other two records left nothing in the folder.
  EXPECT_EQ((std::vector<std::string>{"app_42.log"}), Files());
  EXPECT_EQ("for 42\r\n", ReadFile(dir.Path("app_42.log")));
  EXPECT_FALSE(PathExists(dir.Path("../app_escape.log")));
  std::string name;
  EXPECT_EQ(0, Manager().GetProperty("svc", "homeDir", name));
  EXPECT_EQ(dir.Path() + "/", name);
}

TEST_F(FileFolderTest, SubChannelFileThatReachedItsSizeStartsAgain) {
  FileFolderConfig config = Config();
  config.maxSize = 8;
  ASSERT_EQ(0, Manager().TuneChannel("svc", config));
  // Seven characters plus "\r\n" make 9 bytes, past the limit of 8, so the next record empties the
  // file before it is written.
  Log("svc#a", "1234567");
  Log("svc#a", "second");
  EXPECT_EQ("second\r\n", ReadFile(dir.Path("a")));
}

TEST_F(FileFolderTest, SingleFileIsEmptiedAtEachOpen) {
  WriteFile(dir.Path("single.log"), "old\r\n");
  FileFolderConfig config = Config();
  config.file = "single.log";
  ASSERT_EQ(0, Manager().TuneChannel("one", config));
  // With a fixed file name the sub-channel no longer picks the file: both records share one.
  // Opening drops "old", and the second record is added to the file already open.
  Log("one#ignored", "a");
  Log("one", "b");
  EXPECT_EQ("a\r\nb\r\n", ReadFile(dir.Path("single.log")));
  std::string value;
  EXPECT_EQ(0, Manager().GetProperty("one", "active", value));
  EXPECT_EQ("1", value);
  EXPECT_EQ(0, Manager().GetProperty("one", "file", value));
  EXPECT_EQ(dir.Path("single.log"), value);
}

TEST_F(FileFolderTest, EmptyFolderIsRefusedWhenEnabled) {
  FileFolderBackend backend("");
  FileFolderConfig config;
  EXPECT_EQ(Logging::LOGGING_RC_INVALID_PARAM, backend.SetConfig("f", config));
  // Disabling the config lifts the demand for a folder, which the direct scan tests build on.
  config.enabled = false;
  EXPECT_EQ(0, backend.SetConfig("f", config));
}

TEST_F(FileFolderTest, ScanKeepsTheNewestFilesUpToTheirNumber) {
  for (int i = 0; i < 5; ++i) {
    const std::string path = dir.Path("f" + std::to_string(i) + ".log");
    WriteFile(path, "x");
    SetAge(path, 1000 - i * 100);  // f0 the oldest
  }
  FileFolderBackend backend("");
  FileFolderConfig config = Config();
  config.maxFiles = 3;
  config.enabled = false;  // no scanner thread: the pass is run here
  ASSERT_EQ(0, backend.SetConfig("f", config));
  backend.ScanFolder();
  // Five files against a limit of three: f0 and f1, the oldest, go, and the count reported is the
  // one after removal.
  EXPECT_EQ((std::vector<std::string>{"f2.log", "f3.log", "f4.log"}), Files());
  EXPECT_EQ(3u, backend.GetFileCount());
}

TEST_F(FileFolderTest, FilesOlderThanMaxAgeHoursAreRemoved) {
  FileFolderBackend backend("");
  FileFolderConfig config = Config();
  // With 0 the limit lies between 59 and 61 minutes, as if completed hours were counted: 61
  // minutes hold one, 59 hold none.
  config.maxAge = 0;
  config.enabled = false;
  ASSERT_EQ(0, backend.SetConfig("f", config));
  const std::int64_t now = Logging::ToLocalFileTime(Platform::GetSystemTimeNs());
  // File times tick in units of 100 ns, so 60 s are 600000000 ticks.
  const std::int64_t minute = 600000000;
  struct Case {
    const char* name;
    std::int64_t time;
    bool kept;
  };
  const Case cases[] = {{"old.log", now - 61 * minute, false}, {"young.log", now - 59 * minute, true},
                        {"future.log", now + 600 * minute, true}};
  for (const Case& c : cases) {
    // The file itself is brand new; the time handed to CheckFile decides. A time in the future
    // gives a negative age, which must not be taken for a huge one.
    WriteFile(dir.Path(c.name), "x");
    EXPECT_TRUE(backend.CheckFile(dir.Path(c.name), c.name, c.time, now));
    EXPECT_EQ(c.kept, PathExists(dir.Path(c.name))) << c.name;
  }
}

TEST_F(FileFolderTest, ScannerThreadRunsItsFirstPassAtOnce) {
  const std::string old = dir.Path("old.log");
  WriteFile(old, "x");
  SetAge(old, 3 * 3600);
  FileFolderConfig config = Config();
  config.maxAge = 1;
  ASSERT_EQ(0, Manager().TuneChannel("scan", config));
  // The pass runs on another thread, so the test polls for about five seconds at least before
  // giving up, and goes on as soon as the file is gone.
  for (int i = 0; i < 5000 && PathExists(old); ++i) ::usleep(1000);
  EXPECT_FALSE(PathExists(old));
  std::string activity;
  EXPECT_EQ(0, Manager().GetProperty("scan", "activity", activity));
  EXPECT_EQ(24u, activity.size()) << activity;
  ASSERT_EQ(0, Manager().RemoveChannel("scan"));
}

TEST_F(FileFolderTest, SubChannelNames) {
  FileFolderBackend backend("");
  std::string name;
  EXPECT_EQ(0, backend.MakeSubChannelName("svc", "7", name));
  EXPECT_EQ("svc#7", name);
}

}  // namespace
