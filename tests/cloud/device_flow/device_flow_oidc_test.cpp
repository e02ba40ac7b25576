// The device flow against oidc-provider (tools/oidc/provider.mjs).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cloud/device_flow/server_api.h"
#include "cloud/stand_in/cloud_fixture.h"
#include "support/counting_poll_pacer.h"
#include "support/oidc_peer.h"

namespace {

// Each test starts its own peer before it calls Api(), which takes the address from peer_.Url().
// Approval and clock changes reach the peer over its test routes, while the waits between polls go
// through pacer_.
class OidcDeviceFlowTest : public ::testing::Test {
 protected:
  [[nodiscard]] TestSupport::PeerProblem Start(int deviceCodeSeconds = 600) {
    TestSupport::OidcOptions options;
    options.deviceCodeSeconds = deviceCodeSeconds;
    return peer_.Start(options);
  }
  RegistrationRestApi::ServerApi Api() {
    return RegistrationRestApi::ServerApi(Http::Endpoint{peer_.Url(), 0, false}, std::nullopt, {}, pacer_);
  }
  // The user's approval in the browser, through the test route.
  void Approve(const std::string& userCode, bool deny = false) { EXPECT_EQ(200, peer_.Approve(userCode, deny)); }
  // Moves the server's clock on, through the test route.
  void Advance(int seconds) { EXPECT_EQ(200, peer_.Advance(seconds)); }

  TestSupport::OidcPeer peer_;
  // The same object is handed to ServerApi, so an onWait set after Api() still takes effect, and
  // the count can be read once the polling ends.
  std::shared_ptr<TestSupport::CountingPollPacer> pacer_ = std::make_shared<TestSupport::CountingPollPacer>();
};

TEST_F(OidcDeviceFlowTest, ApprovedCodeGivesTheToken) {
  ORVA_REQUIRE_PEER(Start());
  RegistrationRestApi::ServerApi api = Api();
  RegistrationRestApi::DeviceAuthorizationData data;
  ASSERT_EQ(200, api.GetDeviceAuthorizationData("installer", "openid", L"host.example", data).status);
  EXPECT_FALSE(data.userCode.empty());
  EXPECT_GT(data.expiresIn, 0);
  // Approval comes inside the second wait: the first two token requests find the code pending and
  // the third gets the token, which makes exactly two waits. The hook refers to data, so data must
  // outlive the polling.
  pacer_->onWait = [&](int waits) {
    if (waits == 2) Approve(data.userCode);
  };
  Common::Event cancel(true, false);
  RegistrationRestApi::PollState state = RegistrationRestApi::kPollFailed;
  std::string token;
  const auto last = api.PollDeviceAuthorizationResult("installer", data.deviceCode, data.interval, data.expiresIn,
                                                      cancel, state, token);
  EXPECT_EQ(RegistrationRestApi::kPollTokenReceived, state) << last.body;
  EXPECT_FALSE(token.empty());
  EXPECT_EQ(2, pacer_->waits);
}

TEST_F(OidcDeviceFlowTest, DeniedCodeEndsThePollingAndCancellationStopsIt) {
  ORVA_REQUIRE_PEER(Start());
  RegistrationRestApi::ServerApi api = Api();
  RegistrationRestApi::DeviceAuthorizationData data;
  ASSERT_EQ(200, api.GetDeviceAuthorizationData("installer", "openid", L"h", data).status);
  Common::Event cancel(true, false);
  // Starts from a value this test does not expect, so a call that left it alone would show.
  RegistrationRestApi::PollState state = RegistrationRestApi::kPollTokenReceived;
  std::string token;
  // Cancels during the first wait, after the server has called the code pending, so the event ends
  // the loop and not an answer.
  pacer_->onWait = [&](int) { cancel.Set(); };
  api.PollDeviceAuthorizationResult("installer", data.deviceCode, 0, 0, cancel, state, token);
  EXPECT_EQ(RegistrationRestApi::kPollCancelled, state);

  // The second polling uses the same event and device code, so event and hook are both cleared to
  // leave the server's denial as what ends it.
  cancel.Reset();
  pacer_->onWait = {};
  Approve(data.userCode, true);
  const auto last = api.PollDeviceAuthorizationResult("installer", data.deviceCode, 0, 0, cancel, state, token);
  EXPECT_EQ(RegistrationRestApi::kPollFailed, state);
  EXPECT_NE(std::string::npos, last.body.find("access_denied"));
  EXPECT_TRUE(token.empty());
}

TEST_F(OidcDeviceFlowTest, ExpiredCodeIsReportedByTheServer) {
  ORVA_REQUIRE_PEER(Start(60));
  RegistrationRestApi::ServerApi api = Api();
  RegistrationRestApi::DeviceAuthorizationData data;
  ASSERT_EQ(200, api.GetDeviceAuthorizationData("installer", "openid", L"h", data).status);
  EXPECT_EQ(60, data.expiresIn);
  // The server's own clock passes the code's minute of life.
  Advance(61);
  Common::Event cancel(true, false);
  RegistrationRestApi::PollState state = RegistrationRestApi::kPollFailed;
  std::string token;
  // An expiresIn of 0 sets no limit on the client's side, so kPollExpired has to come from the
  // server's answer.
  api.PollDeviceAuthorizationResult("installer", data.deviceCode, 0, 0, cancel, state, token);
  EXPECT_EQ(RegistrationRestApi::kPollExpired, state);
}

}  // namespace
