/*
 * Checks the text of bootstrapper.log under a fake clock and a chosen time zone. Each run sets the
 * log folder, configures the log, writes through the shared logging manager and removes the "file"
 * channel before the file is read.
 */
#include "app/log/bootstrapper_log.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "app/app_test_support.h"
#include "app/log/log_directory.h"
#include "logging/record/log.h"
#include "support/clock_test_support.h"
#include "support/logging_test_support.h"

namespace {

// timegm takes the fields as UTC whatever zone a test has set; tm counts years from 1900 and
// months from 0.
std::int64_t UtcNs(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  std::tm fields = {};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return static_cast<std::int64_t>(::timegm(&fields)) * 1000000000 + millisecond * 1000000LL;
}

void Log(std::int32_t level, const std::string& text) {
  Logging::LogText(nullptr, level, text.data(), static_cast<std::uint32_t>(text.size()));
}

class BootstrapperLogTest : public LoggingTest::ManagerTest {
 protected:
  TestMachine machine_;
  // Built from machine_, so it has to be declared after it.
  std::string folder_ = machine_.Folder() + "/logs";
};

TEST_F(BootstrapperLogTest, EveryLevelGoesToTheFileWithTimeStampAndZoneOffset) {
  // POSIX zone strings count hours west of Greenwich, so their sign is the reverse of the printed
  // offset: IST-5:30 turns 08:35 UTC into 14:05 with +05:30.
  const struct {
    const char* zone;
    const char* stamp;
  } cases[] = {
      {"IST-5:30", "2024-03-07T14:05:09:042+05:30"},
      {"EST5", "2024-03-07T03:35:09:042-05:00"},
      {"UTC0", "2024-03-07T08:35:09:042+00:00"},
  };
  int index = 0;
  for (const auto& c : cases) {
    // A folder of its own keeps a zone's file free of the lines of the zones before it, as the log
    // appends.
    const std::string folder = folder_ + "/" + std::to_string(++index);
    ClockTest::TimeZoneScope zone(c.zone);
    ClockTest::FakeClock clock;
    clock.systemTimeNs = UtcNs(2024, 3, 7, 8, 35, 9, 42);
    OrvaInstaller::SetLogDirectory(Platform::HostPathToWindows(folder));
    OrvaInstaller::ConfigureBootstrapperLog();
    Log(Logging::DEBUG_TRACE, "Debug line.");
    Logging::LogMessage(nullptr, "Started.");
    LoggingTest::Manager().RemoveChannel("file");
    EXPECT_EQ(AppTest::ReadFile(folder + "/bootstrapper.log"),
              std::string(c.stamp) + " Debug line.\r\n" + c.stamp + " Started.\r\n")
        << c.zone;
  }
}

TEST_F(BootstrapperLogTest, ASecondRunWithTheSameFolderAppends) {
  ClockTest::TimeZoneScope zone("UTC0");
  ClockTest::FakeClock clock;
  for (const int run : {1, 2}) {
    // The run number becomes the second, so the two lines differ in stamp as well as in text.
    clock.systemTimeNs = UtcNs(2024, 3, 7, 8, 0, run, 0);
    OrvaInstaller::SetLogDirectory(Platform::HostPathToWindows(folder_));
    OrvaInstaller::ConfigureBootstrapperLog();
    Log(Logging::INFORMATION, "Run " + std::to_string(run) + ".");
    LoggingTest::Manager().RemoveChannel("file");
  }
  EXPECT_EQ(AppTest::ReadFile(folder_ + "/bootstrapper.log"),
            "2024-03-07T08:00:01:000+00:00 Run 1.\r\n2024-03-07T08:00:02:000+00:00 Run 2.\r\n");
}

}  // namespace
