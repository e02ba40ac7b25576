/*
 * Tests the policies that decide whether a failed step is tried again. UnattendedRetry grants a
 * set number of attempts in a row for one key, pausing before each, and counts afresh when the key
 * changes; NullRetry refuses each time. The fixture passes in a pause that only notes its
 * milliseconds, so its tests do not wait.
 */
#include "installer/domain/retry/retry_policies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/threading/call_cancellation.h"
#include "support/bounded_call.h"

namespace EnterpriseInstaller {
namespace {

class UnattendedRetryTest : public ::testing::Test {
 protected:
  std::unique_ptr<UnattendedRetry> Make(std::uint32_t attempts) {
    return std::make_unique<UnattendedRetry>(attempts, 1000, [this](std::uint32_t ms) { sleeps.push_back(ms); });
  }
  std::vector<std::uint32_t> sleeps;
  Common::Error error;
};

TEST_F(UnattendedRetryTest, GrantsAttemptsPerKeyEachAfterThePause) {
  auto retry = Make(10);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(retry->Retry("a", error)) << i;
  EXPECT_EQ(sleeps, std::vector<std::uint32_t>(10, 1000));
  EXPECT_FALSE(retry->Retry("a", error));
  EXPECT_FALSE(retry->Retry("a", error));
  EXPECT_EQ(sleeps.size(), 10u) << "a refusal does not pause";
  EXPECT_TRUE(retry->Retry("b", error));
  EXPECT_EQ(sleeps.size(), 11u);
}

TEST_F(UnattendedRetryTest, AlternatingKeysRestartTheCount) {
  auto retry = Make(1);
  // With one attempt allowed, the third call would be refused if counts were kept for each key. It
  // is granted because b came between and only the latest key is counted.
  for (const char* key : {"a", "b", "a", "b", "a"}) EXPECT_TRUE(retry->Retry(key, error)) << key;
}

TEST_F(UnattendedRetryTest, ZeroAttemptsRefuseAtOnce) {
  auto retry = Make(0);
  EXPECT_FALSE(retry->Retry("a", error));
  EXPECT_FALSE(retry->Retry("", error));
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(UnattendedRetryTest, TheEmptyKeyCountsFromTheStartAndSuccessDoesNotReset) {
  auto retry = Make(3);
  // Three failures of "", a success nobody reports, then a fourth failure.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(retry->Retry("", error));
  EXPECT_FALSE(retry->Retry("", error));
}

// Only the cancel can end the pause within the bound.
TEST(UnattendedRetryPause, ACancelledCallEndsThePauseAndIsNotTriedAgain) {
  // No pause function is given, so the real one runs: 60 seconds, far beyond the 10 allowed below.
  UnattendedRetry retry(10, 60000);
  std::stop_source cancellation;
  // Starts as true, so that the false expected at the end must come from Retry.
  bool retried = true;
  const auto ask = [&] {
    const Common::CallCancellationScope scope(cancellation.get_token());
    retried = retry.Retry("a", Common::Error());
  };
  // The stop may come before the pause begins or during it; either way the call has to end early
  // and refuse.
  std::thread canceller([&] { cancellation.request_stop(); });
  EXPECT_TRUE(TestSupport::EndsWithin(std::chrono::seconds(10), ask, [] {}));
  canceller.join();
  EXPECT_FALSE(retried);
}

TEST(NullRetry, NeverRetries) {
  NullRetry retry;
  for (const char* key : {"", "a", "a"}) EXPECT_FALSE(retry.Retry(key, Common::Error()));
}

}  // namespace
}  // namespace EnterpriseInstaller
