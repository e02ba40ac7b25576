// The program's start: help, command lines it cannot accept, the log folder
// and what the log says about the start.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "e2e/program_run.h"
#include "support/sample_set.h"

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

// Command lines the parser refuses: the parse error's code and text, before any log exists.
class BadCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLine, EndsWithTheParseErrorBeforeAnyLogExists) {
  ProgramRun run;
  const auto result = run.Start(GetParam());
  EXPECT_EQ(result.exitCode, 0x627554 & 0xFF) << run.Describe(result);
  EXPECT_NE((result.output + result.errors).find("Failed to parse command-line"), std::string::npos)
      << run.Describe(result);
  EXPECT_FALSE(TestSupport::PathExists(run.LogFolder()));
}

INSTANTIATE_TEST_SUITE_P(Lines, BadCommandLine,
                         ::testing::Values(std::vector<std::string>{"--quiet=yes"},
                                           // Not UTF-8: the parser's own conversion fails.
                                           std::vector<std::string>{"--quiet", "-\xff\xff"}));

// The graphical road without a display, also taken by spellings of help the
// program does not know: one plain sentence on the terminal, where it was
// raised and why no display was found in the log, and nothing installed.
class WithoutQuiet : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(WithoutQuiet, WithoutADisplaySaysSoInOneLineAndInstallsNothing) {
  ProgramRun run;
  std::vector<std::string> arguments = GetParam();
  arguments.push_back("--installation-files=" + TestSupport::SamplesFile(""));
  const auto result = run.Start(arguments);
  EXPECT_EQ(result.exitCode, 0x6275A0 & 0xFF) << run.Describe(result);
  EXPECT_EQ(result.errors,
            "orva-setup: The installation wizard needs a display and none is set (DISPLAY is empty): run the "
            "installer on a desktop, or unattended with --quiet. "
            "Error 0x6275a0, exit status 160; the logs are in '" + run.LogFolder() + "'.\n");
  const std::string log = run.Log();
  EXPECT_NE(log.find("Error 0x6275a0"), std::string::npos) << log;
  EXPECT_NE(log.find("| file: src/app/application/"), std::string::npos) << log;
  EXPECT_NE(log.find("The wizard cannot be shown: DISPLAY is not set"), std::string::npos) << log;
  EXPECT_EQ(run.Products(), "");
}

INSTANTIATE_TEST_SUITE_P(Spellings, WithoutQuiet,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"-h"},
                                           std::vector<std::string>{"/?"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                           return info.param.empty() ? std::string("Nothing")
                                                     : info.param[0] == "-h" ? std::string("DashH") : "SlashQuestion";
                         });

// A folder that cannot hold the log ends the run before anything else runs.
class UnusableLogFolder : public ::testing::TestWithParam<const char*> {};

TEST_P(UnusableLogFolder, EndsTheRunAtOnceWithItsError) {
  ProgramRun run;
  const std::string folder = GetParam();
  const auto result =
      run.StartAsTyped({"--quiet", "--log-dir=" + folder, "--installation-files=/nonexistent/orva-files"});
  EXPECT_EQ(result.exitCode, 0x627552 & 0xFF) << run.Describe(result);
  EXPECT_EQ(result.errors.rfind("orva-setup: Failed to create directory '" + folder + "' for the log. ", 0), 0u)
      << result.errors;
  EXPECT_NE(result.errors.find("Error 0x627552, exit status 82; no log was written.\n"), std::string::npos)
      << result.errors;
  EXPECT_EQ(result.errors.find("installer files"), std::string::npos) << result.errors;
}

INSTANTIATE_TEST_SUITE_P(Folders, UnusableLogFolder,
                         ::testing::Values("/proc/orva-no-such/logs", "/proc"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "CannotBeMade" : "TakesNoFiles");
                         });

TEST(StartUp, SecretValuesOfTheCommandLineNeverReachTheLog) {
  ProgramRun run;
  // Mistyped secret options too: their names are logged, never their values.
  run.Start({"--help", "--reg-token=TOKEN-1234", "--proxy-password=PW-5678", "--login-password", "PW-9999",
             "--reg-tokn=TYPO-4321", "--http-proxy-pasword=TYPO-8765"});
  const std::string log = run.Log();
  ASSERT_NE(log.find("Command line parameters:"), std::string::npos) << log;
  for (const char* secret : {"TOKEN-1234", "PW-5678", "PW-9999", "TYPO-4321", "TYPO-8765"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(log.find("--reg-token=*****"), std::string::npos) << log;
  EXPECT_NE(log.find("--reg-tokn=*****"), std::string::npos) << log;
}

}  // namespace
