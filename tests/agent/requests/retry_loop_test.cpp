/*
 * Drives the retry loop with scripted failures against a fake target and a fake clock, so no test
 * really waits. Each failure's code, HTTP status and domain decide its path: raised at once,
 * retried after a pause until the time limit, or repeated once after a token refresh or a
 * reconnect. The tests read the result from the code that escaped, the attempt count, the recorded
 * pauses, the target's counters and the log lines.
 */
#include "agent/requests/retry_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/fake_retry_clock.h"
#include "core/threading/call_cancellation.h"

namespace Tlv {
namespace {

// Only counts what the loop asks for. The two flags are set by a test to choose the branch a
// connection error takes.
struct FakeTarget : RetryTarget {
  bool HasConnection() override { return hasConnection; }
  bool IsConnected() override { return connected; }
  void Reconnect() override { ++reconnects; }
  void RefreshAccessToken() override { ++refreshes; }
  bool hasConnection = true;
  bool connected = true;
  int reconnects = 0;
  int refreshes = 0;
};

// The message is "m" for every failure, and it turns up again at the end of an expected log line.
TlvErrorException Failure(int rc, int httpCode = 0, const std::string& domain = "", const std::string& code = "") {
  return TlvErrorException(rc, "m", domain, code, httpCode);
}

class RetryLoopTest : public testing::Test {
 protected:
  // Fails with the given errors in turn, then succeeds. Answers the rc that
  // escaped, or 0.
  int Run(std::vector<TlvErrorException> failures, RetryPolicy policy = kDefaultRetryPolicy) {
    // Only the attempt count starts afresh. Pauses, target counters and log lines add up over
    // several runs in one test unless the test clears them.
    attempts = 0;
    try {
      RunWithRetries(
          [&] {
            // The count moves on before the throw, so failed attempts count too: three failures
            // and a success make 4.
            if (attempts < static_cast<int>(failures.size())) throw failures[attempts++];
            ++attempts;
          },
          policy, target, clock);
      return 0;
    } catch (const TlvErrorException& error) {
      return error.Rc();
    }
  }
  int CountLines(const std::string& line) {
    const auto lines = log.Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  FakeTarget target;
  AgentTest::FakeRetryClock clock;
  AgentTest::LogCapture log;
  int attempts = 0;
};

TEST_F(RetryLoopTest, ThreeIncorrectResponsesThenSuccessPauseThreeTimes) {
  EXPECT_EQ(Run({Failure(4), Failure(4), Failure(4)}), 0);
  EXPECT_EQ(attempts, 4);
  EXPECT_EQ(clock.pauses, (std::vector<std::uint32_t>{500, 500, 500}));
  EXPECT_EQ(CountLines("level=warn; message=retrying operation..."), 3);
}

TEST_F(RetryLoopTest, ClientErrorsAndAbortsAreRaisedAtOnce) {
  // Two equal failures are queued, so a wrong retry would show as a second attempt as well as a
  // pause.
  for (const auto& failure : {Failure(5, 404), Failure(5, 400), Failure(12), Failure(8)}) {
    clock.pauses.clear();
    EXPECT_EQ(Run({failure, failure}), failure.Rc());
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(clock.pauses.empty());
  }
}

TEST_F(RetryLoopTest, TimeLimitEndsTheRetriesAndIsCountedFromTheFirstAttempt) {
  std::vector<TlvErrorException> many(100, Failure(15, 500));
  EXPECT_EQ(Run(many, RetryPolicy{1200, nullptr, nullptr}), 15);
  // Pauses end at 500, 1000, 1500 ms: the third is over the limit.
  EXPECT_EQ(attempts, 3);
}

TEST_F(RetryLoopTest, LargestLimitDoesNotWrap) {
  clock.now = 0xFFFFFFF0ull;
  // A deadline held in 32 bits would be 0xFFFFFFF0 + 0xFFFFFFFF, which wraps to 0xFFFFFFEF. That
  // is already behind the clock, so the retries would end at the first failure.
  clock.stepPerReading = 0x10000000ull;  // each reading jumps past 2^32
  std::vector<TlvErrorException> few(3, Failure(15, 500));
  EXPECT_EQ(Run(few, RetryPolicy{0xFFFFFFFFu, nullptr, nullptr}), 0);
  EXPECT_EQ(attempts, 4);
}

TEST_F(RetryLoopTest, UnauthorisedIsRefreshedOnceUnlessItIsTheAgentsDependencyError) {
  struct Case {
    std::string domain, code;
    int refreshes;
    int attempts;
  };
  // Domain and code must both match to rule out the refresh; the other two rows change one of them
  // each. With a single failure queued, a refresh leads to a second attempt that succeeds.
  for (const Case& c : {Case{"AGENT_CORE", "DEPENDENCY_ERROR", 0, 1}, Case{"AGENT_CORE", "OTHER", 1, 2},
                        Case{"OTHER", "DEPENDENCY_ERROR", 1, 2}}) {
    target.refreshes = 0;
    const int rc = Run({Failure(5, 401, c.domain, c.code)});
    EXPECT_EQ(target.refreshes, c.refreshes) << c.domain << c.code;
    EXPECT_EQ(attempts, c.attempts) << c.domain << c.code;
    EXPECT_EQ(rc, c.refreshes == 1 ? 0 : 5);
  }
  // The repeated attempt is not repeated again.
  target.refreshes = 0;
  // The second 401 escapes and the third is never thrown. The repeat follows the refresh directly,
  // without a pause.
  EXPECT_EQ(Run({Failure(5, 401), Failure(5, 401), Failure(5, 401)}), 5);
  EXPECT_EQ(target.refreshes, 1);
  EXPECT_EQ(attempts, 2);
  EXPECT_TRUE(clock.pauses.empty());
}

TEST_F(RetryLoopTest, ConnectionErrorReconnectsOnceWhenConnected) {
  EXPECT_EQ(Run({Failure(3)}), 0);
  EXPECT_EQ(target.reconnects, 1);
  // Counted before the next run, which writes the same line again.
  EXPECT_EQ(CountLines("level=warn; message=reconnecting to tolvyn and try one more time..."), 1);
  EXPECT_EQ(Run({Failure(3), Failure(3)}), 3);
  // One reconnect from each of the two runs, since the counter isn't reset in between.
  EXPECT_EQ(target.reconnects, 2);
}

TEST_F(RetryLoopTest, ConnectionErrorOfAClientNotConnectedIsRaisedAfterTwoWarnings) {
  target.connected = false;
  EXPECT_EQ(Run({Failure(3)}), 3);
  EXPECT_EQ(target.reconnects, 0);
  // Lines are compared whole, so these texts have to match the loop's output letter by letter.
  EXPECT_EQ(CountLines("level=warn; message=failed to perform request: connection error. m"), 1);
  EXPECT_EQ(CountLines("level=warn; message=couldn't recconect because client is still not connected"), 1);
}

TEST_F(RetryLoopTest, ReconnectDomainAndMissingConnectionAreRetriedByTime) {
  // With this domain a connection error takes the timed path although the target is connected: two
  // pauses and no reconnect. A target without any connection goes the same way below.
  EXPECT_EQ(Run({Failure(3, 0, "Reconnect"), Failure(3, 0, "Reconnect")}), 0);
  EXPECT_EQ(target.reconnects, 0);
  EXPECT_EQ(clock.pauses.size(), 2u);
  target.hasConnection = false;
  EXPECT_EQ(Run({Failure(3)}), 0);
  EXPECT_EQ(target.reconnects, 0);
}

struct CallbackLog {
  std::vector<std::uint32_t> elapsed;
  std::vector<int> codes;
  bool answer = false;
};

// Keeps what the loop passed in and gives the prepared answer, which is a refusal unless a test
// changes it.
bool Approve(const tlv_error_t* error, std::uint32_t elapsed, void* user) {
  auto* log = static_cast<CallbackLog*>(user);
  log->elapsed.push_back(elapsed);
  log->codes.push_back(error->rc);
  return log->answer;
}

TEST_F(RetryLoopTest, RefusingCallbackStopsAfterTheFirstPause) {
  CallbackLog calls;
  EXPECT_EQ(Run({Failure(15, 502), Failure(15, 502)}, RetryPolicy{15000, &Approve, &calls}), 15);
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(clock.pauses.size(), 1u);
  // The callback is asked after the pause, so it already sees 500 ms elapsed. Its refusal raises
  // the failure that was being retried.
  EXPECT_EQ(calls.elapsed, (std::vector<std::uint32_t>{500}));
  EXPECT_EQ(calls.codes, (std::vector<int>{15}));
}

TEST_F(RetryLoopTest, ACancelledCallStopsAfterThePauseThatFollowsItsFailure) {
  std::stop_source cancellation;
  const Common::CallCancellationScope scope(cancellation.get_token());
  // Stop is requested before the run starts, yet one attempt and one pause still happen: the loop
  // looks at the token only after pausing. Code 13 is tried as well because it is retried without
  // the callback.
  cancellation.request_stop();
  for (const TlvErrorException& failure : {Failure(15, 502), Failure(13)}) {
    SCOPED_TRACE(failure.Rc());
    clock.pauses.clear();
    EXPECT_EQ(Run({failure, failure}), failure.Rc());
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(clock.pauses.size(), 1u);
  }
}

TEST_F(RetryLoopTest, UnsupportedProtocolIsRetriedWithoutCallbackOrLine) {
  CallbackLog calls;
  // The callback would refuse if it were asked, so reaching success also shows that it was passed
  // over.
  EXPECT_EQ(Run({Failure(13), Failure(13)}, RetryPolicy{15000, &Approve, &calls}), 0);
  EXPECT_TRUE(calls.codes.empty());
  EXPECT_EQ(CountLines("level=warn; message=retrying operation..."), 0);
  EXPECT_EQ(clock.pauses.size(), 2u);
}

TEST_F(RetryLoopTest, OtherExceptionsPassThrough) {
  EXPECT_THROW(RunWithRetries([] { throw std::runtime_error("x"); }, kDefaultRetryPolicy, target, clock),
               std::runtime_error);
  EXPECT_TRUE(clock.pauses.empty());
}

}  // namespace
}  // namespace Tlv
