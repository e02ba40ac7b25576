#include "agent/transfer/direct_connection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/http_stand_in.h"
#include "support/bounded_call.h"
#include "support/peer_fixture.h"
#include "support/service_limits_scope.h"
#include "support/silent_peer.h"

namespace Tlv {
namespace {

// The fallback text matches no expected failure, so a call that wrongly succeeds fails the
// comparison. Exceptions of other types pass through.
std::string FailureOf(DirectConnection& connection, const std::string& method, const std::string& url) {
  try {
    connection.Perform(method, url, {}, "");
  } catch (const DirectConnection::Exception& error) {
    return error.what();
  }
  return "(nothing raised)";
}

// Takes all from the first "body=" to the end of the echo. Without that marker substr throws,
// which fails the test as well.
std::string BodyPart(const std::string& echo) { return echo.substr(echo.find("body=")); }

TEST(DirectConnection, MethodsCarryTheirBodiesAndTheCallersHeadersOnly) {
  AgentTest::HttpStandIn service;
  DirectConnection connection(2, true, true);
  const std::vector<std::string> headers = {"Authorization: Bearer t", "Content-Type: text/plain"};
  for (const std::string method : {"POST", "PUT", "DELETE"}) {
    const tlv_http_response_t response = connection.Perform(method, service.Url() + "/echo", headers, "form=1");
    EXPECT_EQ(response.status, 200) << method;
    // The newline is compared too, so the first line of the echo has to be the method and nothing
    // more.
    EXPECT_EQ(response.body.substr(0, method.size() + 1), method + "\n");
    EXPECT_EQ(BodyPart(response.body), "body=form=1") << method;
    EXPECT_NE(response.body.find("\nAuthorization: Bearer t\n"), std::string::npos) << method;
    // TlvConnection adds these two headers to its requests; this class must not.
    EXPECT_EQ(response.body.find("User-Agent:"), std::string::npos) << method;
    EXPECT_EQ(response.body.find("X-Unit-Name:"), std::string::npos) << method;
  }
  const tlv_http_response_t get = connection.Perform("GET", service.Url() + "/echo", {}, "never sent");
  EXPECT_EQ(BodyPart(get.body), "body=");
  EXPECT_EQ(connection.Perform("GET", service.Url() + "/status/500", {}, "").status, 500);
}

TEST(DirectConnection, FailuresNameTheStepAndLeaveTheHandlesUsable) {
  AgentTest::HttpStandIn service;
  DirectConnection connection(2, true, true);
  for (int i = 0; i < 2; ++i) {
    // Failing twice before the good request shows that a failed transfer does not use up the
    // connection.
    EXPECT_EQ(FailureOf(connection, "GET", "http://127.0.0.1:1/"),
              std::string("Perform::perform: ") + "Couldn't connect to server");
  }
  EXPECT_EQ(connection.Perform("GET", service.Url() + "/echo", {}, "").status, 200);
}

TEST(DirectConnection, HeadGivesUpAfterFiveSeconds) {
  AgentTest::HttpStandIn service;
  DirectConnection connection(2, true, true);
  EXPECT_EQ(FailureOf(connection, "HEAD", service.Url() + "/hang"), "Perform::perform: Timeout was reached");
}

TEST(DirectConnection, SilentPeerEndsEveryMethodAtTheServiceLimits) {
  // With these values the low-speed limit ends the call after about a second, long before the
  // whole-request limit of 120.
  const TestSupport::ServiceLimitsScope limits({20, 120, 1, 1});
  DirectConnection connection(2, true, true);
  for (const std::string method : {"GET", "POST", "PUT"}) {
    TestSupport::SilentPeer peer;
    ASSERT_NE(peer.Port(), 0);
    std::string failure;
    // Closing the peer gives a call that is stuck past 15 seconds a way to end.
    EXPECT_TRUE(TestSupport::EndsWithin(
        std::chrono::seconds(15), [&] { failure = FailureOf(connection, method, peer.Url("http") + "/"); },
        [&] { peer.Close(); }))
        << method;
    EXPECT_EQ(failure, "Perform::perform: Timeout was reached") << method;
  }
}

TEST(DirectConnection, TlsChecksFollowTheAgentConfiguration) {
  NetTest::NginxPeer nginx;
  ORVA_REQUIRE_PEER(nginx.Start());
  NetTest::WriteFile(nginx.WwwFile("direct.txt"), "direct");
  AgentTest::AgentHome home;
  // The test CA is not among the trusted ones, so a checking client refuses nginx.
  const std::string url = "https://localhost:" + std::to_string(nginx.HttpsPort()) + "/direct.txt";
  // The connection is made while the home has no configuration file, so this is the default
  // behaviour.
  EXPECT_EQ(FailureOf(*MakeDirectConnection(TolvynConfig()), "GET", url),
            "Perform::perform: SSL peer certificate or SSH remote key was not OK");

  // The general switch is on and the two narrower ones are off; the request succeeds, so the
  // general one wins. A new connection is made because the settings are taken from the
  // TolvynConfig passed in.
  home.Write("etc/tolvyn.yaml",
             "tls:\n  insecure-skip-verify: true\n  insecure-skip-verify-host: false\n"
             "  insecure-skip-verify-peer: false\n");
  const tlv_http_response_t response = MakeDirectConnection(TolvynConfig())->Perform("GET", url, {}, "");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "direct");
}

TEST(DirectConnection, ProxyOfTheConfigurationIsUsed) {
  AgentTest::AgentHome home;
  // The service is up, so "Couldn't connect" can only come from the proxy address, where nothing
  // listens. SetProxy then replaces the configured proxy on the same connection.
  home.Write("etc/tolvyn.yaml", "env:\n  http-proxy: http://127.0.0.1:1\n");
  AgentTest::HttpStandIn service;
  const auto connection = MakeDirectConnection(TolvynConfig());
  EXPECT_EQ(FailureOf(*connection, "GET", service.Url() + "/echo"), "Perform::perform: Couldn't connect to server");
  connection->SetProxy("");
  EXPECT_EQ(connection->Perform("GET", service.Url() + "/echo", {}, "").status, 200);
}

}  // namespace
}  // namespace Tlv
