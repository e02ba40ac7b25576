/*
 * Pins the name of the installation log against a fake clock and a fixed zone.
 */
#include "app/application/install_log_file_path.h"

#include <gtest/gtest.h>

#include "installer/framework/system/install_log_dir.h"
#include "support/clock_test_support.h"
#include "support/machine_fixture.h"

namespace {

using namespace EnterpriseInstaller;

// In POSIX notation "UTC-3" lies three hours east of UTC, so 09:05:07 becomes 120507.
TEST(InstallLogFilePath, TheLogFolderWithTheLocalTimeAsFourteenDigits) {
  TestMachine machine;
  ClockTest::TimeZoneScope zone("UTC-3");
  ClockTest::FakeClock clock;
  // 2026-12-12 09:05:07 UTC.
  clock.systemTimeNs = 1797066307LL * 1000000000LL;
  EXPECT_EQ(GetInstallLogDir() + L"\\20261212120507", GetInstallLogFilePath());
}

}  // namespace
