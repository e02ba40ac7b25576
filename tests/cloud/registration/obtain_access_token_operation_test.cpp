// The wait for the user's confirmation against oidc-provider, and how each
// end of the poll becomes the operation's error.
#include "cloud/registration/obtain_access_token_operation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

#include "cloud/registration/registration_errors.h"
#include "cloud/stand_in/cloud_fixture.h"
#include "installer/framework/operations/operation_errors.h"
#include "support/counting_poll_pacer.h"
#include "support/oidc_peer.h"
#include "support/operation_error.h"
#include "support/stalling_peer.h"

namespace {

using namespace OrvaInstaller;

// Far below the transport's own limits on a silent server.
constexpr std::chrono::milliseconds kBound{10000};

// Tests share one pacer between the clients they make, so the wait hook set on pacer_ drives
// whichever client the operation owns. The operation holds pointers to data_ and token_, which is
// why both are members that outlive it.
class ObtainAccessTokenTest : public ::testing::Test {
 protected:
  std::unique_ptr<RegistrationRestApi::ServerApi> Api(const std::string& url) {
    return std::make_unique<RegistrationRestApi::ServerApi>(Http::Endpoint{url, 0, false}, std::nullopt,
                                                            RegistrationRestApi::TlsSettings{}, pacer_);
  }
  // A code of the server's, the operation made over it.
  std::unique_ptr<ObtainAccessTokenOperation> MakeOperation() {
    // A failed request is only recorded here, because an ASSERT needs a function returning void.
    // The operation is still made, and the test then fails at this line as well as later.
    EXPECT_EQ(200, Api(peer_.Url())->GetDeviceAuthorizationData("installer", "openid", L"h", data_).status);
    // The operation gets a client of its own, separate from the one that fetched the code, so the
    // device code in data_ is all that links the two.
    return std::make_unique<ObtainAccessTokenOperation>(Api(peer_.Url()), "installer", &data_, &token_);
  }

  // Not started by the fixture: a test that needs it calls Start first, and the others bring their
  // own server or none.
  TestSupport::OidcPeer peer_;
  std::shared_ptr<TestSupport::CountingPollPacer> pacer_ = std::make_shared<TestSupport::CountingPollPacer>();
  RegistrationRestApi::DeviceAuthorizationData data_;
  std::string token_;
};

TEST_F(ObtainAccessTokenTest, TheConfirmedCodeStoresTheToken) {
  ORVA_REQUIRE_PEER(peer_.Start());
  auto operation = MakeOperation();
  // The approval is made from inside the second wait, so the poll that follows is the first one
  // able to get a token. The hook decides when the user acts, so no real time or second thread is
  // needed.
  pacer_->onWait = [&](int waits) {
    if (waits == 2) {
      EXPECT_EQ(200, peer_.Approve(data_.userCode));
    }
  };
  const Common::Error error = TestSupport::ExecuteForError(*operation);
  EXPECT_FALSE(error.IsSet()) << error.GetFullTextUtf8();
  EXPECT_FALSE(token_.empty());
  // Approval comes in wait 2, so a third wait would mean that the confirmed reply did not end the
  // poll.
  EXPECT_EQ(2, pacer_->waits);
}

TEST_F(ObtainAccessTokenTest, EachEndOfThePollHasItsCodeAndTheServersReply) {
  struct Case {
    const char* name;
    // What the user or the server does during the first wait. The peer is passed in because each
    // case starts its own.
    std::function<void(TestSupport::OidcPeer&, const std::string& userCode)> act;
    std::uint32_t code;
    std::int32_t status;
    const char* bodyHas;
  };
  const Case cases[] = {
      {"refused by the user",
       [](TestSupport::OidcPeer& peer, const std::string& userCode) {
         // The second argument turns the approval into a refusal, which the server reports as
         // access_denied.
         EXPECT_EQ(200, peer.Approve(userCode, true));
       },
       kRegistrationNotConfirmedCode, 400, "access_denied"},
      {"expired at the server",
       [](TestSupport::OidcPeer& peer, const std::string&) { EXPECT_EQ(200, peer.Advance(601)); },
       kRegistrationCodeExpiredCode, 400, "expired_token"},
  };
  // Peer, code and token are new for each case, so a code that was refused or has expired cannot
  // affect the next one. Only pacer_ is carried over.
  for (const Case& c : cases) {
    TestSupport::OidcPeer peer;
    ORVA_REQUIRE_PEER(peer.Start());
    RegistrationRestApi::DeviceAuthorizationData data;
    ASSERT_EQ(200, Api(peer.Url())->GetDeviceAuthorizationData("installer", "openid", L"h", data).status);
    std::string token;
    ObtainAccessTokenOperation operation(Api(peer.Url()), "installer", &data, &token);
    // The hook acts when the count is exactly 1. Without this reset the second case would count on
    // from the first, its action would never run and the code would never expire.
    pacer_->waits = 0;
    // The hook refers to locals of this round of the loop, so it has to be replaced before another
    // operation uses pacer_. The next round does so before it executes.
    pacer_->onWait = [&](int waits) {
      if (waits == 1) c.act(peer, data.userCode);
    };
    const Common::Error error = TestSupport::ExecuteForError(operation);
    EXPECT_EQ(c.code, error.GetCode()) << c.name << ": " << error.GetFullTextUtf8();
    EXPECT_EQ(c.status, RegistrationServerStatus(error)) << c.name;
    EXPECT_NE(std::string::npos, RegistrationServerBody(error).find(c.bodyHas)) << c.name;
    EXPECT_TRUE(token.empty()) << c.name;
  }
}

// A cancel between two requests still has a server reply to report, so it ends as "not confirmed"
// with that reply, 400 and authorization_pending. The batch cancellation is the outcome when a
// request itself is cut off, as the next test shows.
TEST_F(ObtainAccessTokenTest, CancelDuringAWaitEndsWithTheLastReply) {
  ORVA_REQUIRE_PEER(peer_.Start());
  auto operation = MakeOperation();
  pacer_->onWait = [&](int) { operation->Cancel(); };
  const Common::Error error = TestSupport::ExecuteForError(*operation);
  EXPECT_EQ(kRegistrationNotConfirmedCode, error.GetCode());
  EXPECT_EQ(400, RegistrationServerStatus(error));
  EXPECT_NE(std::string::npos, RegistrationServerBody(error).find("authorization_pending"));
}

// Only the cancel can end the request within the bound: the server takes it
// and never answers.
TEST_F(ObtainAccessTokenTest, CancelDuringARequestToASilentServerEndsAsTheBatchCancellation) {
  TestSupport::StallingPeer peer(TestSupport::StallingPeer::Stall::kSilent);
  ASSERT_NE(0, peer.Port());
  // Set by hand, because a server that never answers cannot issue a code.
  data_.deviceCode = "code";
  ObtainAccessTokenOperation operation(Api("http://" + peer.Host()), "installer", &data_, &token_);
  // Execute blocks in the request, so it runs on another thread while this one waits for the
  // connection and cancels.
  auto outcome = std::async(std::launch::async, [&] { return TestSupport::ExecuteForError(operation); });
  // Kept in a variable and checked after the cancel. Leaving the test here would run the future's
  // destructor, which waits for the operation while nothing has cancelled it.
  const bool asked = peer.WaitForClients(1, kBound);
  operation.Cancel();
  EXPECT_TRUE(asked);
  // Checked before get, which would otherwise block for as long as the request lasts.
  ASSERT_EQ(std::future_status::ready, outcome.wait_for(kBound)) << "the request was waited out";
  const Common::Error error = outcome.get();
  EXPECT_EQ(EnterpriseInstaller::kBatchCancelledCode, error.GetCode()) << error.GetFullTextUtf8();
  // The client must also have dropped its connection, not merely stopped waiting for the reply.
  EXPECT_TRUE(peer.WaitForClosed(1, kBound));
  EXPECT_TRUE(token_.empty());
}

TEST_F(ObtainAccessTokenTest, AServerThatCannotBeReachedIsAPollFailureWithItsCause) {
  data_.deviceCode = "code";
  // A port with no listener makes the connection itself fail, so there is no server reply, and the
  // error has to carry a cause instead.
  ObtainAccessTokenOperation operation(Api("http://127.0.0.1:" + std::to_string(NetTest::FreePort())), "installer",
                                       &data_, &token_);
  const Common::Error error = TestSupport::ExecuteForError(operation);
  ASSERT_EQ(kRegistrationTokenPollFailedCode, error.GetCode());
  EXPECT_NE(std::wstring::npos, error.GetFullText().find(L"Cannot connect to the registration server."));
  EXPECT_TRUE(error.GetCause().IsSet());
}

}  // namespace
