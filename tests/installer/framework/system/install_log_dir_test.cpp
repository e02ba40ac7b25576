/*
 * Checks the log folder's path, the timestamp text and the path of the running program. The folder
 * is compared with what the emulated shell reports, and the timestamps come from a fake clock and
 * a chosen time zone, so the results do not depend on the host.
 */
#include "installer/framework/system/install_log_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/error/error.h"
#include "platform/files/drive_map.h"
#include "platform/shell/shell.h"
#include "support/clock_test_support.h"
#include "support/machine_fixture.h"

namespace {

using namespace EnterpriseInstaller;

TEST(InstallLogDir, CompanyFolderUnderTheCommonApplicationData) {
  TestMachine machine;
  const std::wstring dir = GetInstallLogDir();
  std::wstring appData;
  ASSERT_EQ(0, static_cast<int>(Platform::SHGetFolderPathW(35, appData)));
  EXPECT_EQ(appData + L"\\Tarnwell\\InstallationLogs", dir);
  std::string host;
  ASSERT_TRUE(Platform::WindowsPathToHost(appData + L"\\Tarnwell", host));
  EXPECT_FALSE(std::filesystem::exists(host)) << "nothing is made below the application data";
}

TEST(TimestampText, LocalTimeZeroFilledAndJoinedByTheSeparator) {
  ClockTest::FakeClock clock;
  // 2026-12-12 09:05:07 UTC.
  clock.systemTimeNs = 1797066307LL * 1000000000LL;
  // The zones use the POSIX sign, which counts hours west of UTC. "UTC-3" is therefore three hours
  // ahead and turns 09 into 12, while "UTC+10" is ten hours behind and moves 09:05 to 23:05 on the
  // day before.
  const struct {
    const char* zone;
    std::wstring_view separator;
    const wchar_t* expected;
  } cases[] = {
      {"UTC", L"-", L"2026-12-12-09-05-07"},
      {"UTC-3", L"-", L"2026-12-12-12-05-07"},
      {"UTC", L"", L"20261212090507"},
      {"UTC+10", L"", L"20261211230507"},
      {"UTC", L"::", L"2026::12::12::09::05::07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ClockTest::TimeZoneScope zone(c.zone);
    EXPECT_EQ(c.expected, GetTimestampText(c.separator));
  }
  ClockTest::TimeZoneScope zone("UTC");
  EXPECT_EQ(L"2026-12-12-09-05-07", GetTimestampText()) << "dashes by default";
}

TEST(ModuleFilePath, TheProgramItself) {
  const std::wstring path = GetModuleFilePath();
  // A shorter path would make the subtraction below wrap around and substr throw, so the test
  // stops here first.
  ASSERT_GE(path.size(), 15u);
  EXPECT_EQ(L"framework_tests", path.substr(path.size() - 15));
}

}  // namespace
