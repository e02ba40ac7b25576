// The cloud clients give up on a peer that accepts and then says nothing,
// at the service limits of the process (shortened here to a second).

#include <gtest/gtest.h>

#include "cloud/device_flow/server_api.h"
#include "cloud/stand_in/cloud_fixture.h"
#include "cloud/vesk/vesk_api.h"
#include "net/http/http_errors.h"
#include "net/http/service_limits.h"
#include "support/silent_peer.h"

namespace {

class SilentCloudPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Http::SetServiceLimitsForTesting({1, 120, 1, 1});
    ASSERT_NE(peer_.Port(), 0) << "the silent peer cannot listen";
  }
  void TearDown() override { Http::SetServiceLimitsForTesting(previous_); }

  // The transport's error, which names what curl gave up on.
  static void ExpectGivenUp(const Common::Error& error, const char* curlSays) {
    ASSERT_EQ(Http::kTransferError, error.GetCode()) << error.GetFullTextUtf8();
    EXPECT_NE(error.GetFullTextUtf8().find(curlSays), std::string::npos) << error.GetFullTextUtf8();
  }

  TestSupport::SilentPeer peer_;
  Http::ServiceLimits previous_;
};

TEST_F(SilentCloudPeerTest, AccountClientAbortsASilentReply) {
  Vesk::VeskApi api(Http::Endpoint{peer_.Url("http"), 0, false}, Vesk::TlsOptions{}, std::nullopt);
  ExpectGivenUp(CloudTest::ErrorOf([&] { api.GetInstallationFilesBaseUrl(); }), "Operation too slow");
}

TEST_F(SilentCloudPeerTest, RegistrationServerClientTimesOutASilentHandshake) {
  RegistrationRestApi::ServerApi api(Http::Endpoint{peer_.Url("https"), 0, false}, std::nullopt,
                                     RegistrationRestApi::TlsSettings{4, NetTest::TestCa::Get().CaPem(), ""});
  ExpectGivenUp(CloudTest::ErrorOf([&] { api.GetAuthorizationServerMetadata(); }), "SSL connection timeout");
}

}  // namespace
