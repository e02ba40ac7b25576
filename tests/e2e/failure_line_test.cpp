// What a failed unattended run says on the terminal: one line on standard
// error with the error's text, its code, the exit status and the log folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/program_run.h"
#include "support/sample_set.h"

namespace {

using E2E::ProgramRun;

// "<code as the log writes it>, exit status <low byte>".
std::string CodeText(std::uint32_t code) {
  char text[64];
  // "%x" writes the code in lower case without leading zeros and "%u" writes the low byte in
  // decimal: 0x176000F gives "Error 0x176000f, exit status 15".
  std::snprintf(text, sizeof text, "Error 0x%x, exit status %u", code, code & 0xFF);
  return text;
}

bool IsOneLine(const std::string& text) {
  // The first newline must also be the last character. The empty test comes first because back()
  // on an empty string is undefined.
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

// One failing run and what its error line must hold. "code" is the full 32-bit code, and the test
// derives the exit status from its low byte.
struct SaidFailure {
  const char* name;
  const char* profile;
  const char* files;  // the installation files; null: the sample set
  std::vector<std::string> extra;
  std::uint32_t code;
  const char* said;
  bool logged;  // whether the run got as far as its log
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const SaidFailure& c, std::ostream* out) { *out << c.name; }

class FailedQuietRun : public ::testing::TestWithParam<SaidFailure> {};

TEST_P(FailedQuietRun, SaysWhyInOneLineOnStandardError) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  const SaidFailure& c = GetParam();
  ProgramRun run(c.profile);
  std::vector<std::string> arguments = {
      "--quiet", "--installation-files=" + (c.files != nullptr ? std::string(c.files) : TestSupport::SamplesFile(""))};
  // The extra arguments go last, so that in this list nothing follows an option such as
  // "--language" that could pass for its missing value.
  arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
  const auto result = run.Start(arguments);
  // An exit status carries eight bits: 0x62755B ends as 0x5B, which is 91.
  EXPECT_EQ(result.exitCode, static_cast<int>(c.code & 0xFF)) << run.Describe(result);
  EXPECT_TRUE(IsOneLine(result.errors)) << result.errors;
  // rfind with position 0 can match only at the start, so this is a "starts with" check.
  EXPECT_EQ(result.errors.rfind("orva-setup: ", 0), 0u) << result.errors;
  EXPECT_NE(result.errors.find(c.said), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find(CodeText(c.code)), std::string::npos) << result.errors;
  // Both endings include the final newline. As the text has just one, at its end, a match also
  // proves that nothing follows the log's place.
  const std::string where = c.logged ? "; the logs are in '" + run.LogFolder() + "'.\n" : "; no log was written.\n";
  EXPECT_NE(result.errors.find(where), std::string::npos) << result.errors;
  EXPECT_EQ(TestSupport::PathExists(run.LogFolder() + "/bootstrapper.log"), c.logged);
}

// The last two cases share the code 0x627554 but differ in "logged": a missing value for
// "--language" ends the run before a log exists, one for "--reg-token" after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedQuietRun,
    ::testing::Values(
        SaidFailure{"MissingInstallationFiles", "default", "/nonexistent/orva-files", {},
                    0x176000F, "Failed to open installer files in '/nonexistent/orva-files'.", true},
        SaidFailure{"UnknownOption", "default", nullptr, {"--no-such-option"}, 0x627556,
                    "Invalid parameters in the command-line.", true},
        SaidFailure{"NotAnAdministrator", "not-admin", nullptr, {}, 0x62755B,
                    "One or several critical issues are found. Installation will be interrupted.", true},
        SaidFailure{"ReportFileInAnUnwritableFolder", "default", nullptr,
                    {"--report-file=/proc/orva-no-such/report.txt"},
                    0x62756D, "Failed to open file '/proc/orva-no-such/report.txt'", true},
        SaidFailure{"StartOptionWithoutItsValue", "default", nullptr, {"--language"}, 0x627554,
                    "the required argument for option '--language' is missing", false},
        SaidFailure{"InstallationOptionWithoutItsValue", "default", nullptr, {"--reg-token"}, 0x627554,
                    "the required argument for option '--reg-token' is missing", true}),
    [](const ::testing::TestParamInfo<SaidFailure>& info) { return std::string(info.param.name); });

// The installation files' path does not exist, so this run needs no sample set. It fails with
// 0x176000F, whose low byte is the 0x0F expected below.
TEST(FailedQuietRun, NamesTheDefaultLogFolderInsideTheMachine) {
  ProgramRun run;
  const auto result = run.StartAsTyped({"--quiet", "--installation-files=/nonexistent/orva-files"});
  EXPECT_EQ(result.exitCode, 0x0F) << run.Describe(result);
  ASSERT_TRUE(IsOneLine(result.errors)) << result.errors;
  const std::string lead = "the logs are in '";
  const std::size_t at = result.errors.find(lead);
  ASSERT_NE(at, std::string::npos) << result.errors;
  // The folder is the last thing in the line, so the 3 characters cut from the end are the closing
  // quote, the full stop and the newline.
  const std::string folder = result.errors.substr(at + lead.size(), result.errors.size() - at - lead.size() - 3);
  EXPECT_EQ(folder.rfind(run.Root() + "/drive_c/", 0), 0u) << folder;
  EXPECT_NE(TestSupport::ReadFile(folder + "/bootstrapper.log").find("Error 0x176000f"), std::string::npos) << folder;
}

// The trailing "--log-dir" has no value, which makes the run fail (0x54 is the low byte of
// 0x627554) with a message that quotes the command line.
TEST(FailedQuietRun, NeverShowsASecretOfTheCommandLine) {
  ProgramRun run;
  const auto result = run.Start({"--quiet", "--reg-token=TOKEN-4321", "--log-dir"});
  EXPECT_EQ(result.exitCode, 0x54) << run.Describe(result);
  // Finding the masked option shows that the message does quote it. Without this, the next check
  // would also pass on a line that never mentions the token.
  EXPECT_NE(result.errors.find("--reg-token=*****"), std::string::npos) << result.errors;
  EXPECT_EQ(result.errors.find("TOKEN-4321"), std::string::npos) << result.errors;
}

}  // namespace
