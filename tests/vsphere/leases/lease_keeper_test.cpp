// The lease keeper against the stand-in, its renewal thread stepped through
// virtual time: when leases are renewed, what the status says after a
// refused renewal, and what is released when holders and the keeper go.

#include <gtest/gtest.h>

#include <algorithm>

#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/leases/stepped_lease_clock.h"
#include "vsphere/leases/vix_lease_composite_holder.h"
#include "vsphere/leases/vix_lease_keeper.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::IsFaultNamed;
using VirtualWareRaw::CreateAutoKeepLeaseHolder;
using VirtualWareRaw::kLeaseWaitForever;
using VirtualWareRaw::VixLeaseDescriptor;
using VirtualWareRaw::VixLeaseKeeper;

// The lease ids of the method's requests, in order.
std::vector<std::string> LeaseIdsSent(const SoapStandIn& server, const std::string& method) {
  // The ids are read out of the raw request bodies, so this shows what went over the wire and in
  // which order, not what the keeper believes it holds.
  std::vector<std::string> ids;
  for (const std::string& request : server.RequestsOf(method)) {
    // Looking backwards from the closing tag finds the end of the opening one whatever attributes
    // that carries: in <ns1:_this type="x">lease-1</ns1:_this> the text left between them is
    // lease-1.
    const std::size_t end = request.find("</ns1:_this>");
    const std::size_t start = request.rfind('>', end);
    ids.push_back(request.substr(start + 1, end - start - 1));
  }
  return ids;
}

CannedReply RefusedLeaseRenewal() { return FaultReply(FaultDetail("NotFoundFault", "NotFound")); }

class LeaseKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    provider_ = std::make_shared<FixedSessionProvider>(OpenSession(server_, std::make_shared<RecordingWaitClock>()));
    keeper_ = std::make_shared<VixLeaseKeeper>(provider_, clock_);
    // With no lease the keeper asks for an endless wait. Checking it here also parks the thread
    // before a test registers anything, so every test starts from the same point.
    ASSERT_EQ(clock_->NextWait(), kLeaseWaitForever);
  }

  // The lease stays registered only while the returned holder lives, so tests keep it in a
  // variable even when they never call it.
  std::unique_ptr<VirtualWareRaw::VixLeaseHolder> Hold(const std::string& id, std::int32_t timeoutSeconds) {
    return CreateAutoKeepLeaseHolder(keeper_, VixLeaseDescriptor{id, timeoutSeconds});
  }

  SoapStandIn server_{SessionReplies({{"RenewLease", {200, "<RenewLeaseResponse xmlns=\"urn:vim25\"/>"}},
                                      {"ReleaseLease", {200, "<ReleaseLeaseResponse xmlns=\"urn:vim25\"/>"}}})};
  std::shared_ptr<SteppedLeaseClock> clock_ = std::make_shared<SteppedLeaseClock>();
  std::shared_ptr<FixedSessionProvider> provider_;
  std::shared_ptr<VixLeaseKeeper> keeper_;
};

TEST(LeaseRenewalDelay, IsFortyFivePercentOfTheTimeOutTruncatedAtEachStep) {
  // The delay is 450 ms for each second of time-out: 7 s gives 3150 ms. The 1 s case would give 0
  // if the share were taken in whole seconds.
  const std::vector<std::pair<std::int32_t, std::uint32_t>> cases = {{60, 27000}, {0, 0}, {1, 450}, {7, 3150}, {3, 1350}};
  for (const auto& [timeout, delay] : cases) EXPECT_EQ(VirtualWareRaw::RenewalDelayMs(timeout), delay) << timeout;
}

TEST_F(LeaseKeeperTest, DefaultTimeOutRenewsEveryTwentySevenSecondsAfterTheLastAttempt) {
  auto holder = Hold("lease-1", 60);
  EXPECT_EQ(clock_->NextWait(), 27000u);
  // Registering a lease sends nothing; the first renewal goes out only when the delay has passed.
  EXPECT_TRUE(LeaseIdsSent(server_, "RenewLease").empty());

  clock_->Elapse();
  // This blocks until the thread has finished its pass and waits again, which makes it safe to
  // count the requests afterwards.
  EXPECT_EQ(clock_->NextWait(), 27000u);
  EXPECT_EQ(LeaseIdsSent(server_, "RenewLease"), std::vector<std::string>{"lease-1"});

  // A refused renewal is only traced: the lease stays scheduled.
  server_.Queue("RenewLease", {RefusedLeaseRenewal()});
  clock_->Elapse();
  EXPECT_EQ(clock_->NextWait(), 27000u);
  clock_->Elapse();
  EXPECT_EQ(clock_->NextWait(), 27000u);
  // One accepted renewal, the refused one and the one after it: the refusal neither dropped the
  // lease nor changed the 27000 ms step.
  EXPECT_EQ(LeaseIdsSent(server_, "RenewLease").size(), 3u);
}

TEST_F(LeaseKeeperTest, ZeroTimeOutRenewsOnEveryPass) {
  auto holder = Hold("lease-0", 0);
  for (std::size_t pass = 1; pass <= 3; ++pass) {
    // A delay of 0 makes the lease due in the very pass that registration starts, so one renewal
    // is already sent when the thread first waits, and pass n finds n requests. Virtual time does
    // not move at all here.
    EXPECT_EQ(clock_->NextWait(), 0u);
    EXPECT_EQ(LeaseIdsSent(server_, "RenewLease").size(), pass);
    clock_->Elapse();
  }
}

TEST_F(LeaseKeeperTest, LeasesDueWithinASecondAreRenewedInOnePassEarlierFirst) {
  auto late = Hold("lease-late", 60);
  EXPECT_EQ(clock_->NextWait(), 27000u);
  // The second lease is registered 500 ms later but times out sooner.
  clock_->Advance(500);
  // 58 s gives 58 * 450 = 26100 ms, so this lease is due at 500 + 26100 = 26600 ms, before the
  // first one at 27000 ms. Registering it has to cut the running wait short, or the thread would
  // sleep past it.
  auto early = Hold("lease-early", 58);  // due 26100 ms from now
  EXPECT_EQ(clock_->NextWait(), 26100u);
  clock_->Elapse();
  // The first lease is due 400 ms after this pass: renewed in it too.
  EXPECT_EQ(clock_->NextWait(), 26100u);
  // Both went out at 26600 ms in order of their due times, not of registration. The earlier one is
  // then due again in 26100 ms and the later one in 27000 ms, which is why the wait above is the
  // shorter value.
  EXPECT_EQ(LeaseIdsSent(server_, "RenewLease"), (std::vector<std::string>{"lease-early", "lease-late"}));
}

TEST_F(LeaseKeeperTest, StatusJudgesARefusedRenewal) {
  auto holder = Hold("lease-1", 60);
  ASSERT_EQ(clock_->NextWait(), 27000u);
  struct Case {
    const char* name;
    std::string leaseId;
    std::int64_t sinceRenewalMs;
    bool refused;
    std::uint32_t code;
  };
  // The two last rows sit on either side of the limit: at 59999 ms the refusal is still passed on
  // as a plain fault, at exactly 60000 ms the lease counts as not renewed.
  const std::vector<Case> cases = {
      {"accepted", "lease-1", 0, false, 0},
      {"not held", "lease-other", 0, true, VirtualWareRaw::kLeaseNotControlledErrorCode},
      {"younger than the time-out", "lease-1", 59999, true, VirtualWareRaw::kVimFaultCode},
      {"a time-out ago", "lease-1", 60000, true, VirtualWareRaw::kLeaseNotRenewedErrorCode},
  };
  std::int64_t elapsed = 0;
  for (const Case& c : cases) {
    // The ages are totals since registration, so only the difference is added. Advance does not
    // end the thread's wait, so no renewal in the background resets the age although 27000 ms are
    // long past.
    clock_->Advance(c.sinceRenewalMs - elapsed);
    elapsed = c.sinceRenewalMs;
    if (c.refused) server_.Queue("RenewLease", {RefusedLeaseRenewal()});
    Common::Error status;
    keeper_->GetLeaseStatus(c.leaseId, status);
    EXPECT_EQ(status.GetCode(), c.code) << c.name;
    // The code is the keeper's own judgement, but the server's fault stays readable in the error
    // beside it.
    EXPECT_EQ(IsFaultNamed(status, "NotFound"), c.refused) << c.name;
  }
  // The status never stamps a renewal: the thread still waits as before.
  EXPECT_TRUE(clock_->IsWaiting());
}

TEST_F(LeaseKeeperTest, ReleasedHolderIsNoLongerRenewedAndItsStatusIsNotControlled) {
  auto holder = Hold("lease-1", 60);
  ASSERT_EQ(clock_->NextWait(), 27000u);
  holder->Release();
  holder->Release();
  // The second Release sent nothing: a holder gives its lease back once.
  EXPECT_EQ(LeaseIdsSent(server_, "ReleaseLease"), std::vector<std::string>{"lease-1"});

  // The renewal already scheduled runs once and is not scheduled again.
  clock_->Elapse();
  EXPECT_EQ(clock_->NextWait(), kLeaseWaitForever);
  EXPECT_EQ(LeaseIdsSent(server_, "RenewLease"), std::vector<std::string>{"lease-1"});

  // Queued only after the thread has settled into its endless wait, so the refusal can reach no
  // request but that of the status call below.
  server_.Queue("RenewLease", {RefusedLeaseRenewal()});
  Common::Error status;
  holder->GetStatus(status);
  EXPECT_EQ(status.GetCode(), VirtualWareRaw::kLeaseNotControlledErrorCode);
  // One request came from the pass already scheduled and one from GetStatus, which asks the server
  // even for a lease that is no longer held.
  EXPECT_EQ(server_.RequestsOf("RenewLease").size(), 2u);
}

TEST_F(LeaseKeeperTest, HoldersReleaseTheirLeasesWhenTheyGoAndTheKeeperStopsItsThread) {
  auto composite = std::make_unique<VirtualWareRaw::VixLeaseCompositeHolder>();
  composite->Add(Hold("lease-a", 60));
  composite->Add(Hold("lease-b", 60));
  auto twice = Hold("lease-a", 60);
  ASSERT_EQ(clock_->NextWait(), 27000u);

  // One release of an id registered twice takes both entries out.
  twice->Release();
  server_.Queue("RenewLease", {RefusedLeaseRenewal()});
  Common::Error status;
  // The composite still owns a holder of this id, yet the keeper no longer knows the lease,
  // because entries are removed by id and not by holder.
  keeper_->GetLeaseStatus("lease-a", status);
  EXPECT_EQ(status.GetCode(), VirtualWareRaw::kLeaseNotControlledErrorCode);

  twice.reset();
  composite.reset();
  // The first release is the explicit one, and destroying that holder adds none. The composite's
  // own holder of lease-a then releases it again, since each holder remembers only its own
  // release, and lease-b follows.
  EXPECT_EQ(LeaseIdsSent(server_, "ReleaseLease"), (std::vector<std::string>{"lease-a", "lease-a", "lease-b"}));

  // The weak pointer shows that nothing else, the renewal thread included, holds a reference that
  // would keep the keeper alive.
  std::weak_ptr<VixLeaseKeeper> gone = keeper_;
  keeper_.reset();
  EXPECT_TRUE(gone.expired());
  // The thread was woken out of its wait and joined before the keeper went.
  EXPECT_FALSE(clock_->IsWaiting());
  // Only the fixture's pointer to the clock is left, so the keeper and its thread have let go of
  // theirs.
  EXPECT_EQ(clock_.use_count(), 1);
  // Still three: the keeper sends no releases of its own when it goes.
  EXPECT_EQ(LeaseIdsSent(server_, "ReleaseLease").size(), 3u);
}

TEST_F(LeaseKeeperTest, CompositeStatusIsTheFirstBadOne) {
  auto composite = std::make_unique<VirtualWareRaw::VixLeaseCompositeHolder>();
  composite->Add(Hold("lease-a", 60));
  composite->Add(Hold("lease-b", 60));
  ASSERT_EQ(clock_->NextWait(), 27000u);
  // The replies are used in order: lease-a is accepted and lease-b refused, so the composite has
  // to go past a good status to find the bad one.
  server_.Queue("RenewLease", {{200, "<RenewLeaseResponse xmlns=\"urn:vim25\"/>"}, RefusedLeaseRenewal()});
  Common::Error status;
  composite->GetStatus(status);
  EXPECT_TRUE(IsFaultNamed(status, "NotFound"));
  EXPECT_EQ(LeaseIdsSent(server_, "RenewLease"), (std::vector<std::string>{"lease-a", "lease-b"}));
}

}  // namespace
}  // namespace VsphereTest
