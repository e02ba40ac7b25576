/*
 * Feeds issues to OptionsIssuesConsumer, directly and through UnrecognizedOptionsCheck, and
 * compares the kept list with the lines that reach the log. The fixture puts a recording tracer on
 * the logging manager, so both results of a Consume call can be seen.
 */
#include "app/option_checks/options_issues_consumer.h"

#include <gtest/gtest.h>

#include "app/option_checks/unrecognized_options_check.h"
#include "app/options_test_support.h"
#include "support/logging_test_support.h"

namespace OrvaInstaller {
namespace {

class OptionsIssuesConsumerTest : public LoggingTest::ManagerTest {
 protected:
  void SetUp() override {
    // The base set-up runs before the tracer is attached; a failed attachment stops the test, as
    // no line would be recorded.
    ManagerTest::SetUp();
    ASSERT_EQ(0, TuneCustom("debugger", tracer_));
  }

  LoggingTest::RecordingTracer tracer_;
};

TEST_F(OptionsIssuesConsumerTest, KeepsIssuesInArrivalOrderAndLogsEach) {
  OptionsIssuesConsumer consumer;
  EXPECT_FALSE(consumer.HasIssues());
  // With the third field empty, the logged line carries the issue's own text.
  consumer.Consume({2, L"first", {}});
  consumer.Consume({2, L"second \u0436", {}});
  EXPECT_TRUE(consumer.HasIssues());
  const auto issues = consumer.GetIssues();
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[1].text, L"second \u0436");
  // The log text is UTF-8: U+0436 arrives as the bytes D0 B6.
  EXPECT_EQ(tracer_.Texts(), (std::vector<std::string>{"The command-line options issue: first",
                                                       "The command-line options issue: second \xD0\xB6"}));
  EXPECT_EQ(tracer_.Calls().at(0).level, Logging::INFORMATION);
}

// The user sees the token as typed; the log has the names of unrecognised
// options but never their values: a mistyped name may hide a secret.
TEST_F(OptionsIssuesConsumerTest, UnrecognizedOptionsAreShownButLoggedWithoutValues) {
  // PW is a separate word and raises no issue of its own, so four are expected.
  auto processor = CreateOptionsProcessor(L"--reg-password2=hunter2 --reg-tokn=T-1 --http-proxy-pasword PW --colour");
  processor->Add(std::make_shared<InstallerOptionsProvider>());
  OptionsIssuesConsumer consumer;
  UnrecognizedOptionsCheck(processor).Run(consumer);
  const auto issues = consumer.GetIssues();
  ASSERT_EQ(issues.size(), 4u);
  EXPECT_EQ(issues[0].text, L"Unrecognized command-line parameter '--reg-password2=hunter2'.");
  EXPECT_EQ(issues[1].text, L"Unrecognized command-line parameter '--reg-tokn=T-1'.");
  // Values of seven and three characters both become five asterisks, so their length is hidden
  // too.
  EXPECT_EQ(tracer_.Texts(),
            (std::vector<std::string>{
                "The command-line options issue: Unrecognized command-line parameter '--reg-password2=*****'.",
                "The command-line options issue: Unrecognized command-line parameter '--reg-tokn=*****'.",
                "The command-line options issue: Unrecognized command-line parameter '--http-proxy-pasword'.",
                "The command-line options issue: Unrecognized command-line parameter '--colour'."}));
}

}  // namespace
}  // namespace OrvaInstaller
