// File back ends seen from a second process: the shared file's wait for
// another writer, and a day that ends while a process logs (faketime).

#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "logging/backends/file_backends.h"
#include "logging/record/log.h"
#include "support/logging_test_support.h"
#include "platform/file_io.h"

namespace {

using namespace LoggingTest;

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void Log(const char* channel, const std::string& text) {
  Logging::LogText(channel, Logging::INFORMATION, text.data(), static_cast<std::uint32_t>(text.size()));
}

// Child: holds the file open denying writers, says so, waits, lets go.
TEST(FileProcessChild, DISABLED_HoldFile) {
  const int fd = Platform::SOpen(Variable("LOGGING_TEST_PATH"), Platform::Crt::RDWR | Platform::Crt::CREAT,
                                 Platform::Crt::SH_DENYWR, Platform::Crt::READ_PERMISSION | Platform::Crt::WRITE_PERMISSION);
  ASSERT_GE(fd, 0);
  WriteFile(Variable("LOGGING_TEST_READY"), "ready");
  ::usleep(static_cast<useconds_t>(std::atoi(Variable("LOGGING_TEST_HOLD_MS"))) * 1000);
  Platform::Close(fd);
}

// Child under faketime, shortly before midnight: one record before the day
// ends, one after, one more.
TEST(FileProcessChild, DISABLED_CrossMidnight) {
  const std::string path = Variable("LOGGING_TEST_PATH");
  Logging::FileConfig config(path, true, 0xFFFFFFFF, true);
  config.flags = Logging::OF_NATIVE_EOL;
  ASSERT_EQ(0, Manager().TuneChannel("daily", config));
  const time_t start = time(nullptr);
  struct tm today;
  localtime_r(&start, &today);
  if (today.tm_hour != 23) {
    WriteFile(Variable("LOGGING_TEST_LATE"), "late");
    return;
  }
  Log("daily", "before midnight");
  for (int i = 0; i < 10000; ++i) {
    const time_t now = time(nullptr);
    struct tm fields;
    localtime_r(&now, &fields);
    if (fields.tm_mday != today.tm_mday) break;
    ::usleep(1000);
  }
  Log("daily", "after midnight");
  Log("daily", "next day");
}

class FileProcessTest : public ManagerTest {
 protected:
  TempDir dir;
};

TEST_F(FileProcessTest, SharedFileWaitsForAnotherProcessWithinItsTimeOut) {
  const std::string path = dir.File("shared.log");
  const std::string ready = dir.File("ready");
  const pid_t child = StartChild("FileProcessChild.DISABLED_HoldFile",
                                 {"LOGGING_TEST_PATH=" + path, "LOGGING_TEST_READY=" + ready, "LOGGING_TEST_HOLD_MS=300"});
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitForFile(ready));
  Logging::SharedFileConfig config;
  config.file = path;
  config.flags = Logging::OF_NATIVE_EOL;
  ASSERT_EQ(0, Manager().TuneChannel("shared", config));
  Log("shared", "waited for");
  EXPECT_EQ("waited for\r\n", ReadFile(path));
  EXPECT_EQ(0, WaitChild(child));
}

TEST_F(FileProcessTest, SharedFileHeldPastItsTimeOutLosesTheRecordWithOneReport) {
  DebugOutputCapture reports;
  const std::string path = dir.File("shared.log");
  const std::string ready = dir.File("ready");
  const pid_t child = StartChild("FileProcessChild.DISABLED_HoldFile",
                                 {"LOGGING_TEST_PATH=" + path, "LOGGING_TEST_READY=" + ready, "LOGGING_TEST_HOLD_MS=2000"});
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitForFile(ready));
  Logging::SharedFileConfig config;
  config.file = path;
  config.timeout = 100;
  ASSERT_EQ(0, Manager().TuneChannel("shared", config));
  Log("shared", "lost");
  EXPECT_EQ("", ReadFile(path));
  const std::string report = "FileIo(" + path + "): open failed. Error 32";
  const std::string text = reports.Text();
  EXPECT_NE(std::string::npos, text.find(report)) << text;
  EXPECT_EQ(text.find(report), text.rfind(report));
  EXPECT_EQ(0, WaitChild(child));
}

TEST_F(FileProcessTest, SharedFileRotatesBySize) {
  const std::string path = dir.File("shared.log");
  Logging::SharedFileConfig config;
  config.file = path;
  config.flags = Logging::OF_NATIVE_EOL;
  config.maxSize = 10;
  ASSERT_EQ(0, Manager().TuneChannel("shared", config));
  Log("shared", "1234567890");
  EXPECT_EQ("1234567890\r\n", ReadFile(path + ".bak"));
  EXPECT_FALSE(Exists(path));
  Log("shared", "x");
  EXPECT_EQ("x\r\n", ReadFile(path));
  std::string value;
  EXPECT_EQ(0, Manager().GetProperty("shared", "log-file-1", value));
  EXPECT_EQ(path + ".bak", value);
}

TEST_F(FileProcessTest, DailyRotationCrossesMidnight) {
  if (std::system("faketime -f +0s true >/dev/null 2>&1") != 0) GTEST_SKIP() << "faketime is not installed";
  const std::string path = dir.File("daily.log");
  // The child's clock runs three seconds before midnight when it starts.
  // Whole seconds of offset keep the faked file times in step with it.
  const time_t now = time(nullptr);
  struct tm utc;
  gmtime_r(&now, &utc);
  const long untilMidnight = 86400 - (utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec);
  const std::string offset = "+" + std::to_string(untilMidnight - 3) + "s";
  const pid_t child = StartChild("FileProcessChild.DISABLED_CrossMidnight",
                                 {"LOGGING_TEST_PATH=" + path, "LOGGING_TEST_LATE=" + dir.File("late"), "TZ=UTC0",
                                  // faketime is preloaded ahead of a sanitizer's runtime.
                                  "ASAN_OPTIONS=verify_asan_link_order=0"},
                                 {"faketime", "-f", offset});
  ASSERT_GT(child, 0);
  ASSERT_EQ(0, WaitChild(child));
  if (Exists(dir.File("late"))) GTEST_SKIP() << "the child started after midnight";
  // The first record of the new day finds the file from yesterday: both
  // records go to the backup, the next one starts the new file.
  EXPECT_EQ("before midnight\r\nafter midnight\r\n", ReadFile(path + ".bak"));
  EXPECT_EQ("next day\r\n", ReadFile(path));
}

}  // namespace
