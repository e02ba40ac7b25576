/*
 * Drives the client wrapper against a service double on the local host and compares what comes
 * back with what the service received. The first tests need no service: they cover address
 * splitting, the conversion of C error records into Common::Error, and the retry limit. The rest
 * share a fixture that gives one key pair to both the home folder and the service. A test then
 * calls Locate to write the file with the service's address before it makes a client. Only the
 * lazy client is made earlier, because it connects at its first call.
 */
#include <gtest/gtest.h>

#include <limits>

#include "agent/client/tlv_flat.h"
#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/agent_service.h"
#include "agent/stand_in/key_pair_files.h"
#include "agent/stand_in/test_keys.h"
#include "agent/wrapper/tlv_client_wrapper.h"

namespace TolvynClient {
namespace {

std::uint64_t NumberParam(const Common::Error& error, const char* name) {
  return error.GetNode()->type->GetNumberParam(error.GetNode(), name);
}

std::string TextParam(const Common::Error& error, const char* name) {
  const char* text = error.GetNode()->type->GetTextParamA(error.GetNode(), name);
  return text != nullptr ? text : "<none>";
}

TEST(SimpleUriTest, HostAndPortOfTheLibrarysAddresses) {
  struct Case {
    const char* text;
    const char* host;
    std::uint32_t port;
  };
  for (const Case& c : {Case{"http://127.0.0.1:9850/api", "127.0.0.1", 9850}, Case{"localhost:8080", "localhost", 8080},
                        Case{"tcp://gateway", "gateway", 0}, Case{"http://h:abc/x", "h", 0}, Case{"", "", 0},
                        Case{"https://h:443?q=1", "h", 443}}) {
    const Http::SimpleUri uri(c.text);
    EXPECT_EQ(uri.Host(), c.host) << c.text;
    EXPECT_EQ(uri.Port(), c.port) << c.text;
  }
  EXPECT_EQ(Http::SimpleUri("http://h:1/api?x=y").Path(), "/api");
  EXPECT_EQ(Http::SimpleUri("http://h:1/api?x=y").Query(), "x=y");
}

TEST(ConvertErrorTest, FieldsFollowTheHttpStatusAndDomain) {
  // The test owns each record and frees it before the variable is used again. The Common::Error is
  // read only while its record is alive.
  tlv_error_t* record = Tlv::NewError(Tlv::TlvErrorException(5, "denied", "AGENT_CORE", "DEPENDENCY_ERROR", 401));
  Common::Error error = ConvertError(*record, COMMON_ERROR_LOCATION);
  EXPECT_EQ(error.GetCode(), kTolvynClientError);
  EXPECT_EQ(error.GetText(), L"denied");
  EXPECT_EQ(NumberParam(error, "code"), 5u);
  EXPECT_EQ(NumberParam(error, "HttpStatus"), 401u);
  EXPECT_EQ(TextParam(error, "Domain"), "AGENT_CORE");
  EXPECT_EQ(TextParam(error, "Reason"), "DEPENDENCY_ERROR");
  EXPECT_FALSE(error.GetCause().IsEmpty());
  tlv_error_free(record);

  record = Tlv::NewError(Tlv::TlvErrorException(15, "boom", "", "", 500));
  error = ConvertError(*record, COMMON_ERROR_LOCATION);
  EXPECT_EQ(NumberParam(error, "HttpStatus"), 500u);
  EXPECT_EQ(TextParam(error, "Domain"), "<none>");
  EXPECT_FALSE(error.GetCause().IsEmpty());
  tlv_error_free(record);

  // Without an HTTP answer the status is 0 and no cause is attached, unlike the 401 and 500
  // records above.
  record = Tlv::NewError(Tlv::kConnectionError);
  error = ConvertError(*record, COMMON_ERROR_LOCATION);
  EXPECT_EQ(NumberParam(error, "code"), 3u);
  EXPECT_EQ(NumberParam(error, "HttpStatus"), 0u);
  EXPECT_TRUE(error.GetCause().IsEmpty());
  tlv_error_free(record);
}

// The two numbers are multiplied and turned into milliseconds: 3 * 5 * 1000 = 15000. The second
// product, 10,000,000,000,000, does not fit into 32 bits, so the result stops at the largest
// value.
TEST(RetryLimitTest, ProductDoesNotWrap) {
  EXPECT_EQ(TlvClient::RetryLimitMs({true, 3, 5, {}}), 15000u);
  EXPECT_EQ(TlvClient::RetryLimitMs({true, 100000, 100000, {}}), std::numeric_limits<std::uint32_t>::max());
}

class TolvynClientTest : public testing::Test {
 protected:
  // The key has to be filled in first, since PlaceKeyPair then hands the same key to the home and
  // to the service.
  void SetUp() override {
    ORVA_REQUIRE_PEER(AgentTest::GetTestKey(0, key));
    AgentTest::PlaceKeyPair(key, home, service);
  }
  // Kept out of SetUp so that a test can choose when the service becomes reachable.
  void Locate() { home.Write("var/run/tolvyn/tolvyn.info", "location: " + service.Url() + "\n"); }
  AgentTest::TestKey key;
  AgentTest::AgentHome home;
  AgentTest::AgentService service;
  AgentTest::LogCapture log;
};

// The lengths sit around a 4096 boundary: an id of 4095 characters takes one request, while 4096
// and 9000 take two. The service keeps its list of requests over the whole loop, so each round
// counts only the difference.
TEST_F(TolvynClientTest, TextsOfAnyLengthComeBackWhole) {
  Locate();
  TlvClient client(ClientSettings{});
  for (const std::size_t length : {std::size_t{0}, std::size_t{4095}, std::size_t{4096}, std::size_t{9000}}) {
    const std::string id(length, 'i');
    service.SetReply("GET /api/agent/v1/id", R"({"id":")" + id + R"("})");
    const std::size_t before = service.ReceivedFor("GET", "/api/agent/v1/id").size();
    EXPECT_EQ(client.GetId(), id) << length;
    EXPECT_EQ(service.ReceivedFor("GET", "/api/agent/v1/id").size() - before, length >= 4096 ? 2u : 1u) << length;
  }
  EXPECT_FALSE(client.GetAccessToken().empty());
  EXPECT_EQ(client.AuthenticateAgentUnit().clientId, "client-1");
  EXPECT_EQ(client.GetAddress().host, "127.0.0.1");
}

// The body is compared as one string, so the order of the keys and the escaped slashes matter. The
// empty key and tag are sent as empty strings, not left out, and the credentials do not appear in
// the body.
TEST_F(TolvynClientTest, RegistrationSendsEmptyKeyAndTagAndReadsBack) {
  Locate();
  TlvClient client(ClientSettings{});
  client.Register(RegistrationInfo{"https://s", "t", true, false}, Credentials{L"u", L"p"}, "", "");
  const auto put = service.ReceivedFor("PUT", "/api/agent/v1/registration").back();
  EXPECT_EQ(put.body, R"({"clean":false,"cloud":true,"clusterId":"","deploymentTag":"","server":"https:\/\/s",)"
                      R"("tenantId":"t","zmqClient":{"publicKey":""}})");
  service.SetRegistration(R"({"cloud":true,"server":"s","tenantId":"t"})");
  const RegistrationInfo info = client.GetRegistrationInfo();
  EXPECT_TRUE(info.cloud);
  EXPECT_EQ(info.server, "s");
  EXPECT_TRUE(client.IsRegistered());
}

// The number in "HttpStatus" comes from the reply's status, while "Reason" comes from the "code"
// field of its body. VerifyAuthToken returns its error instead of throwing it, and a malformed
// token fails although the callback accepts everything.
TEST_F(TolvynClientTest, FailuresAreErrorsAndVerificationAnswersThem) {
  Locate();
  TlvClient client(ClientSettings{});
  service.Queue("GET /api/agent/v1/id", {404, R"({"domain":"D","code":"NOPE"})"});
  try {
    client.GetId();
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kTolvynClientError);
    EXPECT_EQ(NumberParam(error, "HttpStatus"), 404u);
    EXPECT_EQ(TextParam(error, "Reason"), "NOPE");
  }
  const Common::Error error = client.VerifyAuthToken("not-a-token", [](auto&, auto&, auto&, auto&) { return true; });
  EXPECT_EQ(NumberParam(error, "code"), 7u);
}

TEST_F(TolvynClientTest, PerformRequestCarriesHeadersBodyAndStatus) {
  Locate();
  TlvClient client(ClientSettings{});
  Http::Request request;
  request.path = "/api/agent/v1/env/proxy";
  request.headers["X-One"] = "1";
  request.body = {'{', '}'};
  const Http::TransportResult result = client.PerformRequest("POST", request);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(std::string(result.body.begin(), result.body.end()), "{}");
  const auto sent = service.ReceivedFor("POST", "/api/agent/v1/env/proxy").back();
  EXPECT_EQ(sent.Header("X-One"), "1");
  EXPECT_EQ(sent.body, "{}");
}

// The same object is used after its first call has thrown, so a failed connection must not be
// remembered. The single POST to /idp/clients shows that the two later calls share one connection.
TEST_F(TolvynClientTest, LazyClientConnectsAtItsFirstCallAndAgainAfterAFailure) {
  // A direct client cannot start on a broken registration file.
  AgentTest::ScopedWindowsVariable serverless(L"TLK_SERVERLESS", "1");
  home.Write("var/tolvyn/reg.yml", "registration: [broken\n");
  TlvClientLazy lazy(ClientSettings{});
  EXPECT_TRUE(service.Received().empty());
  EXPECT_THROW(lazy.IsRegistered(), Common::Error);
  {
    AgentTest::ScopedWindowsVariable local(L"TLK_SERVERLESS", "0");
    Locate();
    EXPECT_FALSE(lazy.IsRegistered());
    EXPECT_FALSE(lazy.GetAccessToken().empty());
  }
  EXPECT_EQ(service.ReceivedFor("POST", "/idp/clients").size(), 1u);
}

}  // namespace
}  // namespace TolvynClient
