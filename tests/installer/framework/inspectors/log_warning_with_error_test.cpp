/*
 * Checks that the error's text takes the place of {0} in the caller's pattern, and that an empty
 * pattern leaves no record.
 */
#include "installer/framework/inspectors/log_warning_with_error.h"

#include <gtest/gtest.h>

#include "support/logging_test_support.h"

namespace {

class LogWarningWithErrorTest : public LoggingTest::ManagerTest {};

TEST_F(LogWarningWithErrorTest, FillsThePatternWithTheErrorText) {
  LoggingTest::RecordingTracer tracer;
  LoggingTest::ChannelGuard channel("debugger");
  ASSERT_EQ(0, TuneCustom("debugger", tracer));
  const Common::Error error(COMMON_ERROR_LOCATION, 0x1760005, L"Cannot connect.");
  OrvaInstaller::LogWarningWithError(nullptr, "Failed to ask the account server: {0}", error);
  // This call goes through the same tracer, so a record of it would show up as a second entry
  // below.
  OrvaInstaller::LogWarningWithError(nullptr, "", error);
  EXPECT_EQ(tracer.Texts(), (std::vector<std::string>{"Failed to ask the account server: Cannot connect."}));
}

}  // namespace
