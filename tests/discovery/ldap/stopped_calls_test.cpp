// A stop of the calling thread's call (core/threading/call_cancellation.h)
// ends the directory client's waits at once, far within its own limits
// (10 s to connect, 60 s a request): a connect that never completes, a bind
// and a search that no server answers. The call then fails as cancelled:
// ERROR_CANCELLED under the directory's error.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <stop_token>
#include <string>
#include <vector>

#include "core/threading/call_cancellation.h"
#include "discovery/ldap/directory_fixture.h"
#include "discovery/ldap/ldap_errors.h"
#include "discovery/ldap/ldap_factory.h"
#include "support/backlogged_peer.h"
#include "support/poll_until.h"
#include "support/stalling_peer.h"

namespace {

using namespace DedIzeriz;
using namespace std::chrono_literals;

constexpr std::uint32_t kCancelledHResult = 0x800704C7;  // ERROR_CANCELLED
// How long a stopped call may take: well below the client's own limits, so a
// call that the stop did not end runs into them.
constexpr auto kSoonAfterStop = 5s;
// How long the client may take to reach the peer.
constexpr auto kReachBound = 30s;

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// A subtree search on the server, as the account picker's read makes one.
void Search(const std::string& uri) {
  std::vector<std::wstring> found;
  CreateLdapFactoryForServer(Wide(uri))->SearchEntries(L"DC=example,DC=test", L"(objectCategory=person)", 0, found);
}

// Runs `call` on a thread of its own under a stop token, stops the call once
// `waiting` says the client waits on the peer, and gives the error it ended
// with. Fails when the client never waited, or the call outlasted the stop
// by kSoonAfterStop.
::testing::AssertionResult EndsSoonAfterStop(const std::function<void()>& call, const std::function<bool()>& waiting,
                                             Common::Error& error) {
  std::stop_source stop;
  std::future<void> done = std::async(std::launch::async, [&] {
    const Common::CallCancellationScope scope(stop.get_token());
    error = TestSupport::ErrorOf(call);
  });
  const bool waited = waiting();
  const auto stopped = std::chrono::steady_clock::now();
  stop.request_stop();
  const bool soon = done.wait_for(kSoonAfterStop) == std::future_status::ready;
  done.wait();
  if (!waited) return ::testing::AssertionFailure() << "the client never waited on the peer";
  if (soon) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the call ended "
                                       << std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - stopped)
                                              .count()
                                       << " ms after the stop";
}

TEST(StoppedDirectoryCalls, EndSoonAsCancelledWhereverTheClientWaits) {
  TestSupport::BackloggedPeer backlogged;
  TestSupport::StallingPeer silent(TestSupport::StallingPeer::Stall::kSilent);
  TestSupport::StallingPeer bindOnly(TestSupport::StallingPeer::Stall::kAfterLdapBind);
  ASSERT_NE(backlogged.Port(), 0) << "no listener with a full backlog";
  ASSERT_NE(silent.Port(), 0) << "no silent listener";
  ASSERT_NE(bindOnly.Port(), 0) << "no directory that grants binds only";
  const struct {
    const char* name;
    std::string uri;
    std::function<bool()> waiting;
    std::uint32_t code;
  } cases[] = {
      {"a connect that never completes", backlogged.Url("ldap"),
       [&] { return TestSupport::PollUntil([&] { return backlogged.PendingConnects() > 0; }, kReachBound); },
       kLdapBindingFailed},
      {"a bind that no server answers", "ldap://" + silent.Host(), [&] { return silent.WaitForClients(1, kReachBound); },
       kLdapBindingFailed},
      {"a search that no server answers", "ldap://" + bindOnly.Host(),
       [&] { return bindOnly.WaitForClients(1, kReachBound); }, kLdapSearchFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Common::Error error;
    EXPECT_TRUE(EndsSoonAfterStop([&] { Search(c.uri); }, c.waiting, error));
    EXPECT_EQ(error.GetCode(), c.code) << error.GetFullTextUtf8();
    const std::vector<std::uint32_t> codes = ChainCodes(error);
    EXPECT_NE(std::find(codes.begin(), codes.end(), kCancelledHResult), codes.end()) << error.GetFullTextUtf8();
  }
}

TEST(StoppedDirectoryCalls, ACallCancelledBeforeItStartsNeverReachesTheServer) {
  TestSupport::StallingPeer silent(TestSupport::StallingPeer::Stall::kSilent);
  ASSERT_NE(silent.Port(), 0) << "no silent listener";
  std::stop_source stop;
  stop.request_stop();
  const Common::CallCancellationScope scope(stop.get_token());
  const Common::Error error = TestSupport::ErrorOf([&] { Search("ldap://" + silent.Host()); });
  const std::vector<std::uint32_t> codes = ChainCodes(error);
  EXPECT_NE(std::find(codes.begin(), codes.end(), kCancelledHResult), codes.end()) << error.GetFullTextUtf8();
  EXPECT_FALSE(silent.WaitForClients(1, 0ms));
}

}  // namespace
