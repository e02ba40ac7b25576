// A saved configuration given with "--configuration-file" brings settings
// back into an unattended run, but nothing the installation files define.

#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/program_run.h"
#include "support/sample_set.h"

namespace {

TEST(ConfigurationFileRun, SettingsComeBackButACommandLineDoesNot) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  E2E::ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  const std::string config = run.Path("config.xml");
  // The prerequisite's command line would make it fail if it were taken.
  TestSupport::WriteFile(config,
                         "<root><installer><db>"
                         "<record><field name=\"id\" value=\"product\"/>"
                         "<field name=\"settings.targetDir\" value=\"C:\\Saved Target\"/></record>"
                         "<record><field name=\"id\" value=\"orvaRuntime\"/>"
                         "<field name=\"exe.commandLine\" value=\"OrvaRuntimeSetup.exe /quiet /exit 1\"/></record>"
                         "</db></installer></root>");
  const auto result = run.Start({"--quiet", "--installation-files=" + TestSupport::SamplesFile(""),
                                 "--configuration-file=" + config, "--reg-token=T",
                                 "--reg-address=https://cloud.test"});
  EXPECT_EQ(result.exitCode, 0) << run.Describe(result) << run.Log();
  EXPECT_TRUE(std::filesystem::is_directory(run.Path("root/drive_c/Saved Target/AgentCore")));
  EXPECT_NE(run.Log().find("name: 'TARGETDIR', value: 'C:\\Saved Target'."), std::string::npos) << run.Log();
  EXPECT_EQ(run.Log().find("/exit 1"), std::string::npos) << run.Log();
}

}  // namespace
