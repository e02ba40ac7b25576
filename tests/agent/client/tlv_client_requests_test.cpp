/*
 * Checks the client's general requests and its calls for status, units, environment and proxy. The
 * fixture connects with a password first; a test then prepares replies, makes the call and
 * compares the result with the requests the service recorded and the pauses the clock noted. Much
 * of it concerns who handles a failure: the client repeats some failed requests itself, hands
 * others back as a response and turns others into an exception. The remaining tests pin down the
 * encoding of names and the reading of incomplete JSON.
 */
#include <gtest/gtest.h>

#include <memory>

#include "agent/stand_in/client_fixture.h"
#include "agent/transfer/library_settings.h"

namespace Tlv {
namespace {

using AgentTest::RcOf;

class TlvClientRequestsTest : public testing::Test, protected AgentTest::ClientFixture {
 protected:
  void SetUp() override {
    client = MakeClient();
    client->ConnectWithPassword("admin", "p@ss");
  }
  // PerformRequest hands over a raw pointer, and the unique_ptr takes ownership at once. An
  // exception passes through to the test.
  std::unique_ptr<tlv_http_response_t> Perform(const tlv_http_request_t& request) {
    tlv_http_response_t* response = nullptr;
    client->PerformRequest(request, &response);
    return std::unique_ptr<tlv_http_response_t>(response);
  }
  // Counts the header lines that start with the prefix, so that a header sent twice shows as 2,
  // which a plain lookup would hide.
  static int Count(const AgentTest::StandInRequest& request, const std::string& prefix) {
    int count = 0;
    for (const std::string& line : request.headers) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }
  std::unique_ptr<TlvClient> client;
};

TEST_F(TlvClientRequestsTest, GetWithoutAuthorizationGetsTheBearerAndNoExpect) {
  const tlv_http_request_t request = [] {
    tlv_http_request_t r;
    r.method = "GET";
    r.path = "/api/agent/v1/id";
    return r;
  }();
  const auto response = Perform(request);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, R"({"id":"agent-1"})");
  const auto sent = service.ReceivedFor("GET", "/api/agent/v1/id").back();
  EXPECT_EQ(Count(sent, "Authorization: Bearer " + client->GetToken()), 1);
  EXPECT_EQ(Count(sent, "Expect:"), 0);
  // The bearer went into what was sent, not into the caller's request, which can therefore be used
  // again with a later token.
  EXPECT_TRUE(request.headers.empty());
}

TEST_F(TlvClientRequestsTest, PostWithItsOwnExpectGetsOnlyTheBearer) {
  tlv_http_request_t request;
  request.method = "POST";
  request.path = "/api/agent/v1/env/proxy";
  request.body = "{}";
  AddHeader(request, "Expect", "100-continue");
  EXPECT_EQ(Perform(request)->status, 200);
  const auto sent = service.ReceivedFor("POST", "/api/agent/v1/env/proxy").back();
  EXPECT_EQ(Count(sent, "Authorization:"), 1);
  // The caller's own Expect header is still there and nothing was added to the list.
  EXPECT_EQ(request.headers, std::vector<std::string>{"Expect: 100-continue"});
}

TEST_F(TlvClientRequestsTest, RepeatedUnauthorisedIsAnsweredAsTheResponse) {
  // The first 401 makes the client renew its token and repeat. The second is not thrown but
  // returned as the response, so the caller sees the status.
  for (int i = 0; i < 2; ++i) service.Queue("GET /api/agent/v1/id", {401, R"({"domain":"IDP","code":"X"})"});
  tlv_http_request_t request;
  request.method = "GET";
  request.path = "/api/agent/v1/id";
  const auto response = Perform(request);
  EXPECT_EQ(response->status, 401);
  EXPECT_EQ(service.ReceivedFor("GET", "/api/agent/v1/id").size(), 2u);
}

TEST_F(TlvClientRequestsTest, ReverseProxyFailureOfAWriteIsRetriedOthersAreAnswered) {
  // Only the message starting with "revproxy:" leads to a repeat. The first reply therefore costs
  // one pause, and the second, also a 502, is handed back as it is.
  service.Queue("PUT /x", {502, R"({"debug":{"msg":"revproxy: upstream down"}})"});
  service.Queue("PUT /x", {502, R"({"debug":{"msg":"other"}})"});
  tlv_http_request_t request;
  request.method = "PUT";
  request.path = "/x";
  const auto response = Perform(request);
  EXPECT_EQ(response->status, 502);
  EXPECT_EQ(service.ReceivedFor("PUT", "/x").size(), 2u);
  EXPECT_EQ(clock->pauses.size(), 1u);
}

TEST_F(TlvClientRequestsTest, RequestPolicyGovernsTheRetries) {
  // Far more replies than can be used, so that the time limit ends the retries and not an empty
  // queue.
  for (int i = 0; i < 50; ++i) service.Queue("POST /y", {502, R"({"debug":{"msg":"revproxy:"}})"});
  tlv_http_request_t request;
  request.method = "POST";
  request.path = "/y";
  request.retryPolicy.timeLimitMs = 100;
  // When the limit of 100 runs out after one pause, the failure is thrown and not answered as a
  // 502.
  EXPECT_EQ(RcOf([&] { Perform(request); }), kInternalServerError);
  EXPECT_EQ(clock->pauses.size(), 1u);
  // The nearest policy wins: 15000 is the default, 2000 replaces it once set on the client, and
  // the request's own 100 goes before both.
  EXPECT_EQ(client->SelectRetryPolicy(nullptr).timeLimitMs, 15000u);
  client->SetRetryPolicy(RetryPolicy{2000, nullptr, nullptr});
  EXPECT_EQ(client->SelectRetryPolicy(nullptr).timeLimitMs, 2000u);
  EXPECT_EQ(client->SelectRetryPolicy(&request).timeLimitMs, 100u);
}

TEST_F(TlvClientRequestsTest, ServerErrorIsRetriedNotFoundIsNot) {
  service.Queue("GET /api/agent/v1/id", {500, "{}"});
  char buffer[32];
  std::size_t needed = 0;
  client->GetId(buffer, sizeof(buffer), &needed);
  // This 500 is the length of the pause, not the status; one pause means one repeat.
  EXPECT_EQ(clock->pauses, std::vector<std::uint32_t>{500});
  service.Queue("GET /api/agent/v1/id", {404, "{}"});
  EXPECT_EQ(RcOf([&] { client->GetId(buffer, sizeof(buffer), &needed); }), kIncorrectCredentials);
  // Still the single pause from the server error above, so the 404 was not retried.
  EXPECT_EQ(clock->pauses.size(), 1u);
}

TEST_F(TlvClientRequestsTest, StatusNeedsUpstreamWithTwoBooleans) {
  EXPECT_EQ(client->GetStatus().online, true);
  struct Case {
    const char* body;
    int rc;
  };
  // A missing upstream means the agent is not registered. An upstream whose connected is text, or
  // a body that is an array, is a malformed response instead.
  for (const Case& c : {Case{R"({"other":1})", kNotRegistered}, Case{R"({"upstream":{"online":true,"connected":"yes"}})", kIncorrectResponse},
                        Case{"[]", kIncorrectResponse}}) {
    service.SetReply("GET /api/agent/v1/status", c.body);
    EXPECT_EQ(RcOf([&] { client->GetStatus(); }), c.rc) << c.body;
  }
  EXPECT_TRUE(log.Has(R"(level=err; message=upstream is not available: '{"other":1})"));
}

TEST_F(TlvClientRequestsTest, UnitLocationAndEnvironmentEncodeTheUnitName) {
  SetUnitName("unit a/b");
  client->SetUnitLocation(8080);
  // The space becomes %20 and the slash %2F, so the name stays one segment of the path.
  const auto sent = service.ReceivedFor("PUT", "/api/agent/v1/units/unit%20a%2Fb");
  ASSERT_EQ(sent.size(), 1u);
  // picojson escapes "/".
  EXPECT_EQ(sent[0].body, R"({"location":"http:\/\/localhost:8080"})");
  SetUnitName("");
  // logDirectory has the wrong kind and https is missing; both read as empty text without failing
  // the call.
  service.SetReply("GET /api/agent/v1/env", R"({"workingDirectory":"w","logDirectory":5,"proxy":{"http":"h","noProxy":"n"}})");
  const AgentEnvironment environment = client->GetEnvironment("x&y");
  EXPECT_EQ(environment.workingDirectory, "w");
  EXPECT_EQ(environment.logDirectory, "");
  // The "&" must be encoded, or the name would end at "x" and "y" would become a parameter of its
  // own.
  EXPECT_EQ(service.ReceivedFor("GET", "/api/agent/v1/env").back().target, "/api/agent/v1/env?unit=x%26y");
  const ProxySettings proxy = client->GetProxy();
  EXPECT_EQ(proxy.http, "h");
  EXPECT_EQ(proxy.https, "");
  EXPECT_EQ(proxy.noProxy, "n");
  // A body of plain null gives empty settings, not an error.
  service.SetReply("GET /api/agent/v1/env", "null");
  EXPECT_EQ(client->GetProxy().http, "");
}

TEST_F(TlvClientRequestsTest, SetProxySendsAllThreeMembersOrAnEmptyObject) {
  // The empty https is still sent, whereas a null pointer sends "{}" with no members at all.
  const ProxySettings settings{"h", "", "n"};
  client->SetProxy(&settings);
  client->SetProxy(nullptr);
  const auto sent = service.ReceivedFor("POST", "/api/agent/v1/env/proxy");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body, R"({"http":"h","https":"","noProxy":"n"})");
  EXPECT_EQ(sent[0].Header("Content-Length"), "37");
  EXPECT_EQ(sent[1].body, "{}");
}

TEST_F(TlvClientRequestsTest, AddressIsTheConnectionsLocation) {
  char buffer[128];
  std::size_t needed = 0;
  client->GetAddress(buffer, sizeof(buffer), &needed);
  EXPECT_EQ(std::string(buffer), service.Url());
  // This call returns its error and does not throw it, so the caller must free the record, after
  // reading its code.
  tlv_error_t* error = client->UnsupportedOperation();
  EXPECT_EQ(error->rc, kNotImplemented);
  tlv_error_free(error);
}

}  // namespace
}  // namespace Tlv
