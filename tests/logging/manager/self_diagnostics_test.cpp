/*
 * Checks where the logging library's reports about its own trouble end up. A test puts a panic
 * channel, a redirector or neither in place, calls ReportLoggingError or TraceSelfRedirected, and
 * then compares what that sink and the debugger output received. Where debugger text matters, the
 * capture has to exist before the report is made.
 */
#include "logging/manager/self_diagnostics.h"

#include "logging/record/log.h"
#include "logging/backends/simple_backends.h"
#include "support/logging_test_support.h"

namespace {

using namespace LoggingTest;

class SelfDiagnosticsTest : public ManagerTest {
 protected:
  TempFolder dir;
  // Outlives the channels that TearDown removes.
  RecordingTracer tracer;
};

TEST_F(SelfDiagnosticsTest, ErrorReportsGoToTheDebuggerWithoutAPanicChannel) {
  DebugOutputCapture debugger;
  Logging::ReportLoggingError("broken %d", 7);
  EXPECT_NE(std::string::npos, debugger.Text().find("E00000000: broken 7\r\n"));
  EXPECT_TRUE(Manager().GetChannels().empty());
}

TEST_F(SelfDiagnosticsTest, ErrorReportsReachThePanicChannel) {
  DebugOutputCapture debugger;
  const std::string path = dir.Path("panic.log");
  Logging::FileConfig config(path, true, 0xFFFFFFFF, false);
  config.flags = Logging::OF_NATIVE_EOL;
  ASSERT_EQ(0, Manager().TuneChannel("panic", config));
  Logging::ReportLoggingError("broken %s", "here");
  // OF_NATIVE_EOL ends a line with one \r\n, so the second pair has to come with the report
  // itself.
  EXPECT_EQ("broken here\r\n\r\n", ReadFile(path));
  EXPECT_EQ(std::string::npos, debugger.Text().find("broken here"));
  // Once removed, the panic channel gets nothing more.
  ASSERT_EQ(0, Manager().RemoveChannel("panic"));
  Logging::ReportLoggingError("later");
  EXPECT_EQ("broken here\r\n\r\n", ReadFile(path));
}

TEST_F(SelfDiagnosticsTest, AFailingPanicChannelReportsToTheDebuggerOnly) {
  DebugOutputCapture debugger;
  const std::string path = dir.Path("missing/panic.log");
  // Tuning returns 0 although the folder "missing" does not exist. The failure shows up as
  // debugger text, not as a return code.
  ASSERT_EQ(0, Manager().TuneChannel("panic", Logging::FileConfig(path, true, 0xFFFFFFFF, false)));
  Logging::ReportLoggingError("first failure");
  EXPECT_NE(std::string::npos, debugger.Text().find("FileIo(" + path + "): open failed. Error 3"));
}

TEST_F(SelfDiagnosticsTest, TraceRedirectorGetsCopiesOfTraces) {
  auto backend = std::make_unique<Logging::CustomBackend>();
  Logging::CustomConfig config;
  config.TracerIf = Logging::TracerRef(tracer.tracer());
  config.flags = 0;
  ASSERT_EQ(0, backend->SetConfig("redirector", config));
  // The back end is configured first, because the pointer can't be relied on after the move.
  ASSERT_TRUE(Manager().InstallRedirector(std::move(backend)));
  Logging::TraceSelfRedirected("redirected %d", 1);
  Logging::ReportLoggingError("reported");
  Manager().UninstallRedirector();
  Logging::TraceSelfRedirected("not any more");
  const auto calls = tracer.Calls();
  // Two calls, not three: the trace sent after UninstallRedirector must not arrive.
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ("redirected 1", calls[0].text);
  EXPECT_EQ(Logging::INFORMATION, calls[0].level);
  EXPECT_EQ("reported", calls[1].text);
  EXPECT_EQ(Logging::CRITICAL_ERROR, calls[1].level);
  // Release without an installed back end does nothing.
  Manager().Release();
  EXPECT_EQ(nullptr, Manager().Acquire());
}

TEST_F(SelfDiagnosticsTest, LoggingNeverThrowsTowardsItsCaller) {
  // Most of these calls have no expectation of their own, since an exception that escaped would
  // fail the test. The inputs are null pointers, a null text with length 5, an unknown channel and
  // a pattern with an unclosed parenthesis.
  Logging::LogText(nullptr, Logging::INFORMATION, nullptr, 5);
  Logging::LogMessage(nullptr, nullptr);
  Logging::LogPrintf(Logging::CallerLocation::current(), Logging::INFORMATION, "nosuch", "%s", "x");
  Logging::LogFormatted("nosuch", "value {0}", L"w");
  EXPECT_FALSE(Logging::CheckLevel("re:(", 1));
  EXPECT_EQ(Logging::LOGGING_RC_INVALID_PARAM, Logging::SetDefaultChannel(Logging::SelfChannel()));
}

}  // namespace
