// The program's start: help, command lines it cannot accept, the log folder
// and what the log says about the start.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "e2e/program_run.h"

namespace {

using E2E::ProgramRun;

TEST(StartUp, HelpPrintsTheOptionsAndEndsWithSuccess) {
  ProgramRun run;
  const auto result = run.Start({"--help"});
  ASSERT_EQ(result.exitCode, 0) << run.Describe(result);
  EXPECT_NE(result.output.find("---Setup program parameters---"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("--log-dir=<path>"), std::string::npos);
  const std::string log = run.Log();
  EXPECT_NE(log.find("|       Start       |"), std::string::npos) << log;
  EXPECT_NE(log.find("Language: 'en'"), std::string::npos) << log;
  EXPECT_NE(log.find("Current user's groups: 'Administrators'"), std::string::npos) << log;
}

TEST(StartUp, LogFolderIsMadeForItsOwnerOnly) {
  ProgramRun run;
  ASSERT_EQ(run.Start({"--help"}).exitCode, 0);
  struct stat info {};
  ASSERT_EQ(::stat(run.LogFolder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(StartUp, SwitchGivenAValueEndsBeforeAnyLogExists) {
  ProgramRun run;
  const auto result = run.Start({"--quiet=yes"});
  EXPECT_EQ(result.exitCode, 0x627554 & 0xFF) << run.Describe(result);
  EXPECT_FALSE(TestSupport::PathExists(run.LogFolder()));
}

TEST(StartUp, WithoutQuietSaysTheWizardIsNotBuilt) {
  ProgramRun run;
  const auto result = run.Start({});
  EXPECT_EQ(result.exitCode, 0x6275A0 & 0xFF) << run.Describe(result);
  EXPECT_NE(result.errors.find("--quiet"), std::string::npos) << result.errors;
  EXPECT_NE(run.Log().find("Error 0x6275a0"), std::string::npos) << run.Log();
}

TEST(StartUp, SecretValuesOfTheCommandLineNeverReachTheLog) {
  ProgramRun run;
  run.Start({"--help", "--reg-token=TOKEN-1234", "--proxy-password=PW-5678", "--login-password", "PW-9999"});
  const std::string log = run.Log();
  ASSERT_NE(log.find("Command line parameters:"), std::string::npos) << log;
  for (const char* secret : {"TOKEN-1234", "PW-5678", "PW-9999"}) EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  EXPECT_NE(log.find("--reg-token=*****"), std::string::npos) << log;
}

}  // namespace
