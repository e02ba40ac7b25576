// File back ends seen from a second process: the shared file's wait for
// another writer.

#include <cstdlib>
#include <thread>

#include "logging/backends/file_backends.h"
#include "logging/record/log.h"
#include "support/logging_test_support.h"
#include "support/thread_state.h"
#include "platform/files/file_io.h"

namespace {

using namespace LoggingTest;

// An unset variable becomes an empty text, since a null pointer could not be turned into a
// std::string.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void Log(const char* channel, const std::string& text) {
  Logging::LogText(channel, Logging::INFORMATION, text.data(), static_cast<std::uint32_t>(text.size()));
}

// Child: holds the file open denying writers, says so, and lets go when the
// parent's release file appears (or after ten seconds without it).
TEST(FileProcessChild, DISABLED_HoldFile) {
  const int fd = Platform::SOpen(Variable("LOGGING_TEST_PATH"), Platform::Crt::RDWR | Platform::Crt::CREAT,
                                 Platform::Crt::SH_DENYWR, Platform::Crt::READ_PERMISSION | Platform::Crt::WRITE_PERMISSION);
  ASSERT_GE(fd, 0);
  // Written after the open, so a parent that sees this file knows that the lock is already held.
  WriteFile(Variable("LOGGING_TEST_READY"), "ready");
  const bool released = WaitForFile(Variable("LOGGING_TEST_RELEASE"));
  // Closed before the check, so the file is let go whether or not the release arrived.
  Platform::Close(fd);
  EXPECT_TRUE(released) << "the parent never released the file";
}

class FileProcessTest : public ManagerTest {
 protected:
  TempFolder dir;
};

TEST_F(FileProcessTest, SharedFileWaitsForAnotherProcessWithinItsTimeOut) {
  const std::string path = dir.Path("shared.log");
  const std::string ready = dir.Path("ready");
  const std::string release = dir.Path("release");
  const pid_t child = StartChild("FileProcessChild.DISABLED_HoldFile", {"LOGGING_TEST_PATH=" + path,
                                                                        "LOGGING_TEST_READY=" + ready,
                                                                        "LOGGING_TEST_RELEASE=" + release});
  ASSERT_GT(child, 0);
  // Without this wait the record could be written before the child has opened the file, and
  // nothing would be waited for.
  ASSERT_TRUE(WaitForFile(ready));
  Logging::SharedFileConfig config;
  config.file = path;
  config.flags = Logging::OF_NATIVE_EOL;
  // Room for a busy machine: the wait ends when the child lets go.
  config.timeout = 30000;
  // Setting the channel up succeeds although the child holds the file; the wait comes with the
  // first record.
  ASSERT_EQ(0, Manager().TuneChannel("shared", config));
  // The child lets go once this thread sleeps between its tries to open.
  const pid_t logger = TestSupport::CurrentThreadId();
  bool waited = false;
  // Logging blocks this thread, so a second one has to write the release file. It does so after
  // seeing the logger asleep, which proves that the record met the lock.
  std::thread releaser([&] {
    waited = TestSupport::WaitUntilThreadSleeps(logger);
    WriteFile(release, "go");
  });
  Log("shared", "waited for");
  // The plain bool is read after the join, which makes the other thread's write visible.
  releaser.join();
  EXPECT_TRUE(waited);
  EXPECT_EQ("waited for\r\n", ReadFile(path));
  // The child's exit status carries its own checks, including that it was released and did not
  // give up.
  EXPECT_EQ(0, WaitChild(child));
}

TEST_F(FileProcessTest, SharedFileHeldPastItsTimeOutLosesTheRecordWithOneReport) {
  // Created before the channel is used, so that the report of the failed open is caught.
  DebugOutputCapture reports;
  const std::string path = dir.Path("shared.log");
  const std::string ready = dir.Path("ready");
  const std::string release = dir.Path("release");
  const pid_t child = StartChild("FileProcessChild.DISABLED_HoldFile", {"LOGGING_TEST_PATH=" + path,
                                                                        "LOGGING_TEST_READY=" + ready,
                                                                        "LOGGING_TEST_RELEASE=" + release});
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitForFile(ready));
  Logging::SharedFileConfig config;
  config.file = path;
  // Short, because this wait is meant to run out: the release is written after Log has returned.
  config.timeout = 100;
  ASSERT_EQ(0, Manager().TuneChannel("shared", config));
  Log("shared", "lost");
  // The child holds the file until now, however long the record took.
  WriteFile(release, "go");
  // The file exists because the child's open creates it, but the record was dropped and not kept
  // for later.
  EXPECT_EQ("", ReadFile(path));
  const std::string report = "FileIo(" + path + "): open failed. Error 32";
  const std::string text = reports.Text();
  EXPECT_NE(std::string::npos, text.find(report)) << text;
  // Equal first and last positions mean that the message occurs once, although the open was tried
  // repeatedly during the wait.
  EXPECT_EQ(text.find(report), text.rfind(report));
  EXPECT_EQ(0, WaitChild(child));
}

TEST_F(FileProcessTest, SharedFileRotatesBySize) {
  const std::string path = dir.Path("shared.log");
  Logging::SharedFileConfig config;
  config.file = path;
  config.flags = Logging::OF_NATIVE_EOL;
  config.maxSize = 10;
  ASSERT_EQ(0, Manager().TuneChannel("shared", config));
  Log("shared", "1234567890");
  // The ten characters reach the limit of 10, so the file is moved aside right after the write. No
  // new file appears until the next record needs one.
  EXPECT_EQ("1234567890\r\n", ReadFile(path + ".bak"));
  EXPECT_FALSE(PathExists(path));
  Log("shared", "x");
  EXPECT_EQ("x\r\n", ReadFile(path));
  std::string value;
  EXPECT_EQ(0, Manager().GetProperty("shared", "log-file-1", value));
  EXPECT_EQ(path + ".bak", value);
}

}  // namespace
