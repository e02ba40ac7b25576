// Unattended runs over altered copies of the sample set that end in a
// failure: each on a fresh machine that trusts the samples' CA, with the
// full code in the log and the report and its low byte as the exit status.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "e2e/program_run.h"
#include "support/sample_variant.h"
#include "support/package_streams.h"
#include "support/peer_fixture.h"
#include "support/sample_set.h"

namespace {

using E2E::ProgramRun;
using TestSupport::SampleVariant;

std::string Hex(std::uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", code);
  return text;
}

// The version field of the units with "9." in front: another version.
void ChangeVersion(const SampleVariant& set) {
  set.EditUnits("<field name=\"version\" value=\"", "<field name=\"version\" value=\"9.");
}

struct FailureCase {
  const char* name;
  std::function<void(const SampleVariant&)> alter;
  std::uint32_t code;
  const char* result;       // the report's word
  const char* installed;    // a product installed before the failure, or null for none
};

class FailureRun : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureRun, EndsWithItsCodeAndReport) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  const FailureCase& c = GetParam();
  ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  const SampleVariant set(run.Path("set"));
  c.alter(set);
  const std::string report = run.Path("report.txt");
  const auto result = run.Start({"--quiet", "--installation-files=" + set.Folder(), "--reg-token=T",
                                 "--reg-address=https://cloud.test", "--report-file=" + report});

  EXPECT_EQ(result.exitCode, static_cast<int>(c.code & 0xFF)) << run.Describe(result);
  EXPECT_NE(run.Log().find("Error " + Hex(c.code)), std::string::npos) << run.Log();
  const std::string ending = std::string("[Result] ") + c.result + " [Code] " + std::to_string(c.code) + " ";
  EXPECT_NE(TestSupport::ReadFile(report).find(ending), std::string::npos) << TestSupport::ReadFile(report);
  const std::string products = run.Products();
  if (c.installed == nullptr) {
    EXPECT_EQ(products, "");
  } else {
    EXPECT_NE(products.find(c.installed), std::string::npos) << products;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureRun,
    ::testing::Values(
        // A byte in the slack after a stream: outside every digested stream.
        FailureCase{"TamperedPackage",
                    [](const SampleVariant& set) {
                      const std::string package = set.File("AgentCore.msi");
                      set.FlipByte("AgentCore.msi", TestSupport::DigestedByteOf(TestSupport::ReadFile(package)));
                    },
                    0x0176001E, "Failed", nullptr},
        FailureCase{"TamperedPrerequisite",
                    [](const SampleVariant& set) { set.FlipByte("OrvaRuntimeSetup.exe", 1000); }, 0x0176001E,
                    "Failed", nullptr},
        FailureCase{"VersionMismatch", ChangeVersion, 0x627574, "Failed", nullptr},
        FailureCase{"PrerequisiteExitsOne",
                    [](const SampleVariant& set) { set.EditUnits("/log {LogFile}\"", "/log {LogFile} /exit 1\""); },
                    0x62756C, "Failed", nullptr},
        // The last package asks for a restart: the others are in place.
        FailureCase{"PackageAsksForAReboot",
                    [](const SampleVariant& set) {
                      set.ChangePackage("TrayMonitor.msi",
                                        "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) "
                                        "VALUES ('ScheduleReboot', 6500)");
                    },
                    0x62753D, "Reboot", "Orva Agent Core"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(FailureRunOfAVariant, AllowAlienInstallationFilesLetsAnotherVersionThrough) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  const SampleVariant set(run.Path("set"));
  ChangeVersion(set);
  ASSERT_TRUE(run.SetMachineText(L"SOFTWARE\\Quorbel\\Installer\\Debug", L"AllowAlienInstallationFiles", L"1"));
  const auto result = run.Start({"--quiet", "--installation-files=" + set.Folder(), "--reg-token=T",
                                 "--reg-address=https://cloud.test"});
  EXPECT_EQ(result.exitCode, 0) << run.Describe(result) << run.Log();
  EXPECT_NE(run.Log().find("installation files version: '9.18.1."), std::string::npos) << run.Log();
  EXPECT_NE(run.Products().find("Orva Tray Monitor"), std::string::npos);
}

// A package's table copy whose bytes are damaged: the run ends before
// anything is installed, and the report and the log say which file it was.
TEST(FailureRunOfAVariant, ADamagedPackageDatabaseIsNamedInTheReportAndTheLog) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  const SampleVariant set(run.Path("set"));
  // The type of the first page's tree, right after the SQLite file's header.
  set.FlipByte("TrayMonitor.msi.db", 100);
  const std::string report = run.Path("report.txt");
  const auto result = run.Start({"--quiet", "--installation-files=" + set.Folder(), "--reg-token=T",
                                 "--reg-address=https://cloud.test", "--report-file=" + report});

  EXPECT_EQ(result.exitCode, 0x03) << run.Describe(result) << run.Log();
  // The test's folders have ASCII names.
  const std::wstring windowsPath = Platform::HostPathToWindows(set.File("TrayMonitor.msi.db"));
  const std::string database(windowsPath.begin(), windowsPath.end());
  EXPECT_NE(run.Log().find("database disk image is malformed\n| Db: " + database + "\n"), std::string::npos)
      << run.Log();
  EXPECT_NE(TestSupport::ReadFile(report).find("[Result] Failed [Code] 36503555 "), std::string::npos);
  EXPECT_NE(TestSupport::ReadFile(report).find("malformed Db: " + database), std::string::npos)
      << TestSupport::ReadFile(report);
  EXPECT_EQ(run.Products(), "");
}

// The web source checks what it extracts against the server's ".md5": the
// packages' table copies are read before anything is installed.
TEST(FailureRunOfAVariant, AWrongSumOnTheServerEndsTheRunBeforeAnythingIsInstalled) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  NetTest::NginxPeer server;
  ORVA_REQUIRE_PEER(server.Start());
  ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  const SampleVariant set(server.WwwFile("set"));
  TestSupport::WriteFile(set.File("AgentCore.msi.db.md5"), "0123456789abcdef0123456789abcdef  AgentCore.msi.db\n");
  const std::string report = run.Path("report.txt");
  const auto result = run.Start({"--quiet", "--installation-files=" + server.HttpUrl() + "/set/", "--reg-token=T",
                                 "--reg-address=https://cloud.test", "--report-file=" + report});
  EXPECT_EQ(result.exitCode, 0x1B) << run.Describe(result) << run.Log();
  EXPECT_NE(run.Log().find("Error 0x176001b"), std::string::npos) << run.Log();
  EXPECT_NE(TestSupport::ReadFile(report).find("[Result] Failed [Code] 24510491 "), std::string::npos);
  EXPECT_EQ(run.Products(), "");
}

}  // namespace
