// The figures of the fixed drives of the drive map for a planned
// installation.

#include "installer/framework/disk/drive_measure.h"

#include <gtest/gtest.h>

#include "platform/files/drive_map.h"
#include "platform/machine/environment.h"
#include "support/machine_fixture.h"

namespace EnterpriseInstaller {
namespace {

namespace Win32 = Platform::Win32;

// 300 * 1024 * 1024 bytes, the reserve added to a drive that has a cost but is not the install
// drive.
constexpr std::uint64_t kMargin = 314572800;

// C: and D: fixed, E: removable, F: fixed but unreadable; each readable
// drive has a size and free space of its own.
class DriveMeasure : public ::testing::Test {
 protected:
  void SetUp() override {
    // With no root behind Z:, the fixed drives are C:, D: and F: only, which the count of three in
    // the system query test relies on.
    Platform::SetDriveForTesting(L'Z', "", Win32::DRIVE_NO_ROOT_DIR);
    Platform::SetDriveForTesting(L'D', machine_.Folder(), Win32::DRIVE_FIXED);
    Platform::SetDriveForTesting(L'E', machine_.Folder(), Win32::DRIVE_REMOVABLE);
    Platform::SetDriveForTesting(L'F', machine_.Folder(), Win32::DRIVE_FIXED);
  }
  // The drive letters are set through free functions and not through machine_, so they are put
  // back here and do not carry over into the next test.
  void TearDown() override { Platform::ResetDrivesForTesting(); }

  // Stands in for the system's query. E: gets figures although it is removable, so its absence
  // from a result is due to its type and not to a failed read. F: returns false, as an unreadable
  // drive does.
  static bool FixedSizes(const std::wstring& root, std::uint64_t& total, std::uint64_t& free) {
    if (root == L"C:") total = 100000000000, free = 40000000000;
    else if (root == L"D:") total = 500000000000, free = 250000000000;
    else if (root == L"E:") total = free = 1000;
    else return false;
    return true;
  }

  TestMachine machine_;
};

TEST_F(DriveMeasure, InstallDriveTakesTheFilesOtherDrivesTheMarginTempDriveTheCopy) {
  // The plan holds the cost of each drive, the size of the installation files, whether they are
  // kept, the install drive and the temp drive. C: needs 1000 plus the margin, 314573800 bytes,
  // and 7000 for the temporary copy. D: needs 5000 + 7000 and gets no margin.
  UsagePlan plan{{{L'C', 1000}, {L'D', 5000}, {L'E', 70}}, 7000, true, L'D', L'C'};
  const DiskUsageMap usage = MeasureDrives(plan, FixedSizes);

  ASSERT_EQ(usage.size(), 2u);  // E: is not fixed, F: cannot be read
  const DiskUsageInfo& c = usage.at(L'C');
  EXPECT_EQ(c.totalBytes, 100000000000u);
  EXPECT_EQ(c.freeBytes, 40000000000u);
  EXPECT_EQ(c.requiredBytes, 1000 + kMargin);
  EXPECT_EQ(c.tempBytes, 7000u);
  const DiskUsageInfo& d = usage.at(L'D');
  EXPECT_EQ(d.requiredBytes, 5000u + 7000u);
  EXPECT_EQ(d.tempBytes, 0u);
}

TEST_F(DriveMeasure, CasesOfThePlan) {
  struct Case {
    const char* name;
    UsagePlan plan;
    std::uint64_t requiredC, tempC, requiredD, tempD;
  };
  // Files that are not kept add nothing to the install drive but still need their temporary copy.
  // If D: is both install and temp drive, the 7000 bytes count once as required and once as
  // temporary. A drive without cost gets no margin. With no install drive known, each drive with a
  // cost gets the margin and the kept files are charged nowhere. A sum beyond 64 bits stays at
  // UINT64_MAX.
  const Case cases[] = {
      {"FilesNotKept", {{{L'C', 1000}, {L'D', 5000}}, 7000, false, L'D', L'C'}, 1000 + kMargin, 7000, 5000, 0},
      {"InstallOnTempDriveCountsFilesTwice", {{{L'D', 5000}}, 7000, true, L'D', L'D'}, 0, 0, 12000, 7000},
      {"NoCostNoMargin", {{{L'D', 5000}}, 7000, true, L'D', 0}, 0, 0, 12000, 0},
      {"InstallDriveWithoutCostStillTakesTheFiles", {{}, 7000, true, L'D', 0}, 0, 0, 7000, 0},
      {"UnknownInstallDriveAllGetTheMargin", {{{L'C', 1}, {L'D', 2}}, 7000, true, 0, 0}, 1 + kMargin, 0,
       2 + kMargin, 0},
      {"SumsHoldAtTheLargestValue", {{{L'C', UINT64_MAX - 5}}, UINT64_MAX, true, L'D', 0}, UINT64_MAX, 0,
       UINT64_MAX, 0},
  };
  for (const Case& c : cases) {
    const DiskUsageMap usage = MeasureDrives(c.plan, FixedSizes);
    // at throws for a missing drive, so this also requires that a fixed, readable drive is listed
    // when the plan has no cost for it.
    EXPECT_EQ(usage.at(L'C').requiredBytes, c.requiredC) << c.name;
    EXPECT_EQ(usage.at(L'C').tempBytes, c.tempC) << c.name;
    EXPECT_EQ(usage.at(L'D').requiredBytes, c.requiredD) << c.name;
    EXPECT_EQ(usage.at(L'D').tempBytes, c.tempD) << c.name;
  }
}

TEST_F(DriveMeasure, SystemQueryReadsTheDrivesOfTheMap) {
  // An empty plan still measures the drives; only the requirements depend on it.
  const DiskUsageMap usage = MeasureDrives({}, SystemDriveSpace());
  // F: shares D:'s folder here, so all three fixed drives read.
  ASSERT_EQ(usage.size(), 3u);
  EXPECT_GT(usage.at(L'C').totalBytes, 0u);
  EXPECT_EQ(usage.count(L'E'), 0u);
}

TEST_F(DriveMeasure, DriveLetters) {
  EXPECT_EQ(DriveLetterOf(L"d:\\Apps"), L'D');
  EXPECT_EQ(DriveLetterOf(L"C:\\"), L'C');
  EXPECT_EQ(DriveLetterOf(L""), 0);
  // Only the first character is looked at and put in upper case, so a network path gives a
  // backslash and not 0. A caller cannot take a result other than 0 for a drive letter without a
  // further check.
  EXPECT_EQ(DriveLetterOf(L"\\\\server\\share"), L'\\');

  wchar_t previous[512] = {};
  // The old value is saved because TMP belongs to the environment and not to this test.
  const std::uint32_t length = Platform::GetEnvironmentVariable(L"TMP", previous, 512);
  Platform::SetEnvironmentVariable(L"TMP", L"d:\\Temp");
  EXPECT_EQ(TempDriveLetter(), L'D');
  // Puts the old value back only if it was read completely. A length of 0, or one that does not
  // fit the buffer of 512, passes null instead.
  Platform::SetEnvironmentVariable(L"TMP", length > 0 && length < 512 ? previous : nullptr);
}

}  // namespace
}  // namespace EnterpriseInstaller
