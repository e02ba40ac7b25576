// Unattended runs over the sample installation files: the checks that end a
// run before anything is installed.

#include <gtest/gtest.h>

#include "e2e/program_run.h"
#include "support/sample_set.h"

namespace {

using E2E::ProgramRun;

// The code is used twice: whole, as hexadecimal text in the log, and cut to its low byte as the
// exit status. The name becomes the test's suffix, so it must be unique and without punctuation.
struct EndingCase {
  const char* name;
  const char* profile;
  std::vector<std::string> extra;
  std::uint32_t code;
  const char* logged;
};

class QuietRunEnds : public ::testing::TestWithParam<EndingCase> {};

TEST_P(QuietRunEnds, WithTheCodeInTheLogAndItsLowByteAsStatus) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  const EndingCase& c = GetParam();
  ProgramRun run(c.profile);
  std::vector<std::string> arguments = {"--quiet", "--installation-files=" + TestSupport::SamplesFile("")};
  // The extra options come after the usual ones; Start puts --log-dir before them all, which is
  // the folder Log reads from.
  arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
  const auto result = run.Start(arguments);
  // An exit status holds eight bits: 0x627556 ends as 0x56 (86) and 0x62755B as 0x5B (91). The log
  // is where the whole code can be checked.
  EXPECT_EQ(result.exitCode, static_cast<int>(c.code & 0xFF)) << run.Describe(result);
  const std::string log = run.Log();
  char code[16];
  // %x writes lower-case digits, so 0x62755B is looked for as "0x62755b".
  std::snprintf(code, sizeof code, "0x%x", c.code);
  EXPECT_NE(log.find(std::string("Error ") + code), std::string::npos) << log;
  EXPECT_NE(log.find(c.logged), std::string::npos) << log;
}

// The case with two unknown tokens looks for the second, so a log that names just the first fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuietRunEnds,
    ::testing::Values(
        EndingCase{"UnrecognisedOption", "default", {"--no-such-option"}, 0x627556,
                   "The command-line options issue: "},
        EndingCase{"TwoUnrecognisedTokens", "default", {"--first-unknown", "--second-unknown=1"}, 0x627556,
                   "--second-unknown"},
        EndingCase{"NotAnAdministrator", "not-admin", {}, 0x62755B, "The issue: (1) "}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST(QuietRun, HelpListsTheOptionsOfTheInstallationFiles) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ProgramRun run;
  const auto result = run.Start({"--quiet", "--help", "--installation-files=" + TestSupport::SamplesFile("")});
  ASSERT_EQ(result.exitCode, 0) << run.Describe(result);
  EXPECT_NE(result.output.find("---Setup program parameters---"), std::string::npos);
  EXPECT_NE(result.output.find("--reg-token"), std::string::npos) << result.output;
  // Help must end the run before the launch conditions are checked.
  EXPECT_EQ(run.Log().find("CheckLaunchConditionsOperation"), std::string::npos);
}

TEST(QuietRun, ReportFileRecordsTheFailure) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ProgramRun run;
  const std::string report = run.Path("report.txt");
  const auto result = run.Start({"--quiet", "--installation-files=" + TestSupport::SamplesFile(""),
                                 "--report-file=" + report, "--no-such-option"});
  EXPECT_EQ(result.exitCode, 0x56) << run.Describe(result);
  const std::string text = TestSupport::ReadFile(report);
  // The report gives the code in decimal: 6452566 is 0x627556, whose low byte is the 0x56 expected
  // above. The unknown option must not keep the report from being written.
  EXPECT_NE(text.find("[Code] 6452566"), std::string::npos) << text;
}

}  // namespace
