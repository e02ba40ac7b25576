/*
 * Checks how Hyper-V is detected: which Windows profiles count as supported, which WMI class is
 * asked, and what happens when the query fails or the caller cancels. Some tests add WMI instances
 * to the test machine; the failure tests replace the query itself through SetWmiQueryForTesting.
 * The replacement functions keep their state in namespace-level counters, which are reset before
 * IsHyperVInstalled runs. Retry pauses are recorded rather than slept, except in the cancellation
 * test, which needs a real pause to interrupt.
 */
#include "discovery/hyperv/hyperv_detection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stop_token>
#include <vector>

#include "core/threading/call_cancellation.h"
#include "discovery/common/error_makers.h"
#include "platform/services/wmi.h"
#include "support/machine_fixture.h"

namespace {

std::vector<std::uint32_t> g_pauses;

class SleepRecorder {
 public:
  SleepRecorder() {
    // The vector outlives each recorder, so pauses left by an earlier test must go before counting
    // starts.
    g_pauses.clear();
    // The hook returns at once. Nine real pauses of at least 3750 ms would add more than 33
    // seconds to the retry test.
    SetWmiRetrySleepForTesting([](std::uint32_t ms) { g_pauses.push_back(ms); });
  }
  ~SleepRecorder() { SetWmiRetrySleepForTesting(nullptr); }
};

TEST(HyperVDetection, SupportedWindowsVersions) {
  // The version number alone does not decide: win61 and win60 are expected to pass as server and
  // fail as workstation.
  struct Case {
    const char* profile;
    bool supported;
  } cases[] = {{"win10-workstation", true},  {"win63-workstation", true}, {"win61-workstation", false},
               {"win60-workstation", false}, {"win61-server", true},      {"win60-server", true},
               {"win52-server", false},      {"domain-controller", true}};
  for (const Case& c : cases) {
    TestMachine machine(c.profile);
    EXPECT_EQ(c.supported, IsHyperVSupportedWindowsVersion()) << c.profile;
  }
}

TEST(HyperVDetection, TheOptionalFeatureMustBeInstalled) {
  TestMachine machine;
  // Starts as true so that the check below proves the call wrote its answer. A missing feature is
  // a plain "no", not an error.
  bool installed = true;
  EXPECT_FALSE(IsHyperVInstalled(installed).IsSet());
  EXPECT_FALSE(installed);
  ASSERT_TRUE(Platform::AddWmiInstance(L"Win32_OptionalFeature", {{L"Name", Platform::WbemValue::OfText(L"Microsoft-Hyper-V")},
                                                                  {L"Caption", Platform::WbemValue::OfText(L"Hyper-V")},
                                                                  {L"InstallState", Platform::WbemValue::OfNumber(2)}}));
  EXPECT_FALSE(IsHyperVInstalled(installed).IsSet());
  EXPECT_FALSE(installed) << "a feature that is not enabled";
  // The answer changes within one test, so the result of an earlier call must not be remembered.
  ASSERT_TRUE(Platform::AddWmiInstance(L"Win32_OptionalFeature", {{L"Name", Platform::WbemValue::OfText(L"Microsoft-Hyper-V")},
                                                                  {L"Caption", Platform::WbemValue::OfText(L"Hyper-V")},
                                                                  {L"InstallState", Platform::WbemValue::OfNumber(1)}}));
  EXPECT_FALSE(IsHyperVInstalled(installed).IsSet());
  EXPECT_TRUE(installed);
}

TEST(HyperVDetection, Windows60AsksTheServerFeature) {
  TestMachine machine("win60-server");
  bool installed = false;
  ASSERT_TRUE(Platform::AddWmiInstance(L"Win32_ServerFeature", {{L"ID", Platform::WbemValue::OfNumber(20)},
                                                                {L"Name", Platform::WbemValue::OfText(L"Hyper-V")},
                                                                {L"ParentID", Platform::WbemValue::OfNumber(0)}}));
  EXPECT_FALSE(IsHyperVInstalled(installed).IsSet());
  EXPECT_TRUE(installed);
}

int g_failuresLeft = 0;
int g_queries = 0;

// Throws while g_failuresLeft is above zero, then reports a match. With 2 failures, calls one and
// two throw and call three sees 0 and succeeds. Failed calls are counted too, because the count
// goes up before the throw.
bool ScriptedQuery(const std::wstring&, const std::wstring&, const std::wstring&, std::wstring& value) {
  ++g_queries;
  if (g_failuresLeft-- > 0) throw Common::Error(COMMON_ERROR_LOCATION, 0x1403F4, L"WMI failed");
  value = L"Hyper-V";
  return true;
}

class ScriptedWmi {
 public:
  explicit ScriptedWmi(int failures) {
    g_failuresLeft = failures;
    g_queries = 0;
    SetWmiQueryForTesting(&ScriptedQuery);
  }
  ~ScriptedWmi() { SetWmiQueryForTesting(nullptr); }
};

TEST(HyperVDetection, AFailingWmiIsRetriedTenTimesThenReturned) {
  TestMachine machine;
  SleepRecorder sleeps;
  {
    ScriptedWmi wmi(2);
    bool installed = false;
    EXPECT_FALSE(IsHyperVInstalled(installed).IsSet());
    EXPECT_TRUE(installed);
    EXPECT_EQ(2u, g_pauses.size());
  }
  g_pauses.clear();
  // More failures than there are attempts, so no query succeeds and the last error has to come
  // back as the return value.
  ScriptedWmi wmi(100);
  bool installed = true;
  const Common::Error error = IsHyperVInstalled(installed);
  EXPECT_EQ(0x1403F4u, error.GetCode());
  EXPECT_TRUE(installed) << "left untouched";
  // Ten queries in total, the first one included. That leaves nine pauses between them: none
  // follows the last failure.
  EXPECT_EQ(10, g_queries);
  ASSERT_EQ(9u, g_pauses.size());
  // The bounds are 5000 ms less and plus a quarter, so no exact pause is required.
  for (std::uint32_t pause : g_pauses) {
    EXPECT_GE(pause, 3750u);
    EXPECT_LE(pause, 6250u);
  }
}

TEST(HyperVDetection, Windows60DoesNotRetry) {
  TestMachine machine("win60-server");
  SleepRecorder sleeps;
  // One failure is enough to tell: a second query would succeed and the call would return no
  // error.
  ScriptedWmi wmi(1);
  bool installed = false;
  EXPECT_TRUE(IsHyperVInstalled(installed).IsSet());
  EXPECT_EQ(1, g_queries);
  EXPECT_TRUE(g_pauses.empty());
}

std::atomic<int> g_failedQueries{0};

bool FailingQuery(const std::wstring&, const std::wstring&, const std::wstring&, std::wstring&) {
  ++g_failedQueries;
  g_failedQueries.notify_all();
  throw Common::Error(COMMON_ERROR_LOCATION, 0x1403F4, L"WMI failed");
}

TEST(HyperVDetection, AStopEndsTheRetryPauseAndTheDetectionAsCancelled) {
  TestMachine machine;
  // Must be reset before the worker starts. The wait(0) below returns once the value has left 0,
  // even if the query failed before the wait began.
  g_failedQueries = 0;
  SetWmiQueryForTesting(&FailingQuery);
  std::stop_source stop;
  bool installed = true;
  Common::Error error;
  std::future<void> detected = std::async(std::launch::async, [&] {
    const Common::CallCancellationScope scope(stop.get_token());
    error = IsHyperVInstalled(installed);
  });
  // The first query failed: the detection pauses before the next.
  g_failedQueries.wait(0);
  stop.request_stop();
  // Below the shortest pause (3.75 s): the stop ended the one under way.
  const bool ended = detected.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
  // The worker writes error and installed by reference, and uses the query hook, so it must have
  // finished before the hook is removed and the results are read.
  detected.wait();
  SetWmiQueryForTesting(nullptr);
  EXPECT_TRUE(ended) << "the pause outlasted the stop";
  EXPECT_EQ(1, g_failedQueries.load()) << "no query after the stop";
  const std::vector<Common::Error> chain = DedIzeriz::ListErrorChain(error);
  ASSERT_EQ(3u, chain.size()) << error.GetFullTextUtf8();
  EXPECT_EQ(DedIzeriz::kSystemError, chain[0].GetCode());
  // The middle link's own code only marks it as a system error; the Windows code is a parameter of
  // its node. 0x800704C7 is Win32 error 1223 (0x4C7) in HRESULT form.
  const Common::ErrorNode* windowsError = chain[1].GetNode();
  ASSERT_EQ(Common::kSystemErrorCode, chain[1].GetCode());
  EXPECT_EQ(0x800704C7, windowsError->type->GetNumberParam(windowsError, "code")) << "ERROR_CANCELLED";
  EXPECT_EQ(0x1403F4u, chain[2].GetCode()) << "the last failure under it";
  EXPECT_TRUE(installed) << "left untouched";
}

}  // namespace
