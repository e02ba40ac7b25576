// A peer that accepts and then stays silent ends a request at the connect
// time-out (TLS never completes) or at the low-speed abort (no reply), not
// at the whole-request time-out.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/error/error.h"
#include "net/http/curl/global_options.h"
#include "net/http/transport_factory.h"
#include "support/peer_fixture.h"
#include "support/silent_peer.h"

namespace {

struct SilentCase {
  const char* name;
  const char* scheme;
  int connectTimeout;
  int lowSpeedTime;
  const char* curlSays;  // in the transport error's chain
};

class SilentPeerTest : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentPeerTest, EndsTheRequestAtTheConfiguredLimit) {
  const SilentCase& c = GetParam();
  TestSupport::SilentPeer peer;
  ASSERT_NE(peer.Port(), 0);
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->SetCaBundlePath(NetTest::TestCa::Get().CaPem());
  options->SetConnectTimeout(c.connectTimeout);
  options->SetLowSpeedLimit(1, c.lowSpeedTime);
  const std::unique_ptr<Http::Transport> transport =
      Http::Curl::TransportFactory(options).CreateTransport(Http::Endpoint{peer.Url(c.scheme), 0, false},
                                                            Http::BasicCredentials{});
  Http::Request request;
  request.path = "/";
  try {
    transport->Get(request);
    FAIL() << "a silent peer answered";
  } catch (const Common::Error& error) {
    const std::string text = error.GetFullTextUtf8();
    EXPECT_NE(text.find("curlResult: 0x1c"), std::string::npos) << text;  // CURLE_OPERATION_TIMEDOUT
    EXPECT_NE(text.find(c.curlSays), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilentPeerTest,
    ::testing::Values(SilentCase{"NoReplyIsTooSlow", "http", 0, 1, "Operation too slow"},
                      SilentCase{"NoHandshakeTimesTheConnectOut", "https", 1, 0, "SSL connection timeout"}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

}  // namespace
