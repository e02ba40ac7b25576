// Unattended installations of the sample set while another installation is
// in progress on the machine: the launch condition turns a run away at once;
// of two runs started together, one installs and the other, when they
// overlap, is turned away by the launch condition or by the Windows
// Installer's 1618. Either way the machine ends as one run leaves it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/program_run.h"
#include "e2e/sample_install.h"
#include "platform/linux/msi/engine/lock.h"
#include "support/peer_fixture.h"
#include "support/sample_set.h"
#include "support/spawn.h"

namespace {

using E2E::ProgramRun;

constexpr char kInProgressText[] =
    "Another installation is in progress. Please wait until another product installation has completed and restart "
    "the setup program.";

TEST(ConcurrentRun, ARunWhileAnotherInstallationIsInProgressEndsAtTheLaunchCondition) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  const std::string report = run.Path("report.txt");
  {
    // Another installation holds the machine's Windows Installer.
    Platform::MsiEngine::InstallerLock other;
    ASSERT_EQ(other.TryAcquire(), Platform::MsiEngine::LockOutcome::Held);
    const auto result = run.Start(E2E::SampleInstallArguments(TestSupport::SamplesFile(""), report));
    EXPECT_EQ(result.exitCode, 0x62755B & 0xFF) << run.Describe(result) << "\n" << run.Log();
    EXPECT_NE(run.Log().find(kInProgressText), std::string::npos) << run.Log();
    EXPECT_EQ(run.Products(), "");
  }
  std::filesystem::remove_all(run.LogFolder());
  const auto result = run.Start(E2E::SampleInstallArguments(TestSupport::SamplesFile(""), report));
  EXPECT_EQ(result.exitCode, 0) << run.Describe(result) << "\n" << run.Log();
  EXPECT_EQ(E2E::ProductBlocks(run.Products()), E2E::SampleProducts(ORVA_VERSION, E2E::kSampleProductCodes));
}

struct ConcurrentRun {
  std::string logs;
  std::string report;
  pid_t pid = -1;
  int exitCode = -1;
};

TEST(ConcurrentRun, OfTwoRunsStartedTogetherOneInstallsAndTheOtherNeverBreaksIt) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ProgramRun machine;
  ASSERT_TRUE(machine.TrustSamplesCa());
  TestSupport::SpawnOptions options;
  options.environment = {"ORVA_MACHINE_ROOT=" + machine.Root(), "QUORBEL_SAFE_ASSERT="};

  std::vector<ConcurrentRun> runs(2);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    runs[i].logs = machine.Path("logs-" + std::to_string(i));
    runs[i].report = machine.Path("report-" + std::to_string(i) + ".txt");
    std::vector<std::string> command = {TestSupport::SetupProgram(), "--log-dir=" + runs[i].logs};
    for (std::string& argument : E2E::SampleInstallArguments(TestSupport::SamplesFile(""), runs[i].report)) {
      command.push_back(std::move(argument));
    }
    runs[i].pid = TestSupport::SpawnProgram(command, options);
    ASSERT_GT(runs[i].pid, 0);
  }
  for (ConcurrentRun& run : runs) run.exitCode = TestSupport::WaitProgram(run.pid);

  // At least one installs. Runs that did not overlap both succeed (the later
  // one repairs); one that met the other's installation was turned away by
  // the launch condition, or by the Windows Installer holding the package.
  const bool firstInstalled = runs[0].exitCode == 0;
  const ConcurrentRun& installed = runs[firstInstalled ? 0 : 1];
  const ConcurrentRun& other = runs[firstInstalled ? 1 : 0];
  const std::string otherLog = TestSupport::ReadFile(other.logs + "/bootstrapper.log");
  ASSERT_EQ(installed.exitCode, 0) << TestSupport::ReadFile(installed.logs + "/bootstrapper.log");
  EXPECT_EQ(E2E::LastLine(TestSupport::ReadFile(installed.report)), E2E::kSuccessLine);
  if (other.exitCode == (0x62755B & 0xFF)) {
    EXPECT_NE(otherLog.find(kInProgressText), std::string::npos) << otherLog;
  } else if (other.exitCode != 0) {
    EXPECT_EQ(other.exitCode, 0x627536 & 0xFF) << otherLog;
    EXPECT_NE(otherLog.find("Result code is '1618'."), std::string::npos) << otherLog;
  }

  // The machine holds the set once, as one run installs it, and no staging left.
  EXPECT_EQ(E2E::ProductBlocks(machine.Products()), E2E::SampleProducts(ORVA_VERSION, E2E::kSampleProductCodes));
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_empty(machine.Root() + "/installer-work", error) || error);
}

}  // namespace
