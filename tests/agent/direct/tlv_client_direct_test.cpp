/*
 * Runs TlvClientDirect against the fixture's local cloud server, home directory, log and clock. A
 * test usually writes a registration, makes a client, calls it, and then checks the result code
 * from RcOf and the requests the cloud received. Client state lives in files under the home
 * directory, so a second MakeClient shows what was really stored. The cloud keeps every request in
 * order, which lets tests prove both that a token was fetched and that no traffic happened at all.
 */
#include "agent/direct/tlv_client_direct.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "agent/stand_in/client_fixture.h"
#include "agent/stand_in/direct_fixture.h"

namespace Tlv {
namespace {

using AgentTest::RcOf;

class DirectClientTest : public testing::Test, protected AgentTest::DirectFixture {
 protected:
  // Sends a GET with an empty body and any other method with the body {}. The caller owns the
  // response through the returned pointer. If PerformRequest throws, the exception passes straight
  // through and no pointer is returned, so tests wrap such calls in RcOf.
  std::unique_ptr<tlv_http_response_t> Perform(TlvClientDirect& client, const std::string& method,
                                               std::vector<std::string> headers = {}) {
    tlv_http_request_t request;
    request.method = method;
    request.path = "/api/resource";
    request.headers = std::move(headers);
    request.body = method == "GET" ? "" : "{}";
    tlv_http_response_t* response = nullptr;
    client.PerformRequest(request, &response);
    return std::unique_ptr<tlv_http_response_t>(response);
  }
};

TEST_F(DirectClientTest, FirstClientStoresANewIdPrivatelyAndLaterOnesKeepIt) {
  char id[64];
  std::size_t needed = 0;
  MakeClient()->GetId(id, sizeof(id), &needed);
  // The id is a textual UUID: 36 characters plus the terminating null make 37. Index 14 is the
  // first character of the third group (8 digits, dash, 4 digits, dash), which holds the version,
  // and 4 means a random UUID.
  EXPECT_EQ(needed, 37u);
  EXPECT_EQ(id[14], '4');
  EXPECT_NE(RegFile().find(std::string("id: ") + id), std::string::npos) << RegFile();
  struct stat file {};
  ASSERT_EQ(::stat(home.HostPath("var/tolvyn/reg.yml").c_str(), &file), 0);
  // The mask drops the file type bits, so only the permissions are compared: the file is for its
  // owner alone, and so is its directory below.
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(home.HostPath("var/tolvyn").c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0700u);
  char again[64];
  // This is a new client object, so an equal id can only come from the stored file. The empty
  // request list then shows that ids are made without asking the cloud.
  MakeClient()->GetId(again, sizeof(again), &needed);
  EXPECT_STREQ(again, id);
  EXPECT_TRUE(cloud.Received().empty());
}

TEST_F(DirectClientTest, CopyOutReportsTheNeededSizeAndRefusesSmallOrMissingBuffers) {
  WriteRegistration(true);
  const auto client = MakeClient();
  const std::string server = cloud.Url();
  std::vector<char> buffer(server.size() + 1);
  std::size_t needed = 0;
  // The size passed is one byte short, because the terminating null also needs room. The needed
  // size is still reported on this failure, so a caller can allocate and ask again.
  EXPECT_EQ(RcOf([&] { client->GetRegistrationServer(buffer.data(), server.size(), &needed); }), kBufferTooSmall);
  EXPECT_EQ(needed, server.size() + 1);
  EXPECT_EQ(RcOf([&] { client->GetRegistrationServer(nullptr, buffer.size(), &needed); }), kNullArgument);
  EXPECT_EQ(RcOf([&] { client->GetRegistrationServer(buffer.data(), buffer.size(), &needed); }), 0);
  EXPECT_EQ(std::string(buffer.data()), server);
  // An unset address is an empty string, not an error, and needs one byte for its null.
  char small[1];
  EXPECT_EQ(RcOf([&] { client->GetAddress(small, 1, &needed); }), 0);
  EXPECT_EQ(needed, 1u);
  EXPECT_EQ(RcOf([&] { client->GetZmqAddress(small, 1, &needed); }), 0);
  EXPECT_TRUE(client->IsRegistered());
  EXPECT_TRUE(client->IsCloudRegistration());
}

TEST_F(DirectClientTest, OperationsWithoutALocalServiceFailWithCode8) {
  const auto client = MakeClient();
  const std::function<void()> calls[] = {
      [&] { client->VerifyAuthToken("t", 1, nullptr, nullptr); },
      [&] { client->CheckStatus(); },
      [&] { client->SetUnitLocation(80); },
      [&] { client->RegisterWithRefreshToken("r", "c", nullptr, "s", nullptr); },
      [&] { client->UnregisterPlain(false); },
      [&] { client->AbortRequests(); },
  };
  for (const auto& call : calls) EXPECT_EQ(RcOf(call), kNotImplemented);
  // Unlike the calls above, this one returns its error as a record, which the caller has to free.
  tlv_error_t* error = client->UnsupportedOperation();
  EXPECT_EQ(error->rc, kNotImplemented);
  tlv_error_free(error);
  // These three succeed even on a client without a registration.
  EXPECT_EQ(RcOf([&] { client->Connect(); client->ConnectWithKeyPair(nullptr); client->RegisterPlain(); }), 0);
}

TEST_F(DirectClientTest, AccessTokenIsAskedEachTimeAndHandedOutWithoutItsType) {
  WriteRegistration(false);
  const auto client = MakeClient();
  // The array size counts the terminating null, so passing sizeof(buffer) - 1 below is exactly one
  // byte too small.
  char buffer[sizeof(AgentTest::kAgentToken)];
  std::size_t needed = 0;
  EXPECT_EQ(RcOf([&] { client->GetAccessToken(buffer, "sc ope", sizeof(buffer) - 1, &needed); }), kBufferTooSmall);
  EXPECT_EQ(needed, sizeof(buffer));
  EXPECT_EQ(RcOf([&] { client->GetAccessGlobalToken(buffer, nullptr, sizeof(buffer), &needed); }), 0);
  EXPECT_STREQ(buffer, AgentTest::kAgentToken);
  const auto received = cloud.Received();
  // Two calls gave two token requests: the first was sent although its buffer proved too small,
  // and the second did not reuse the earlier token. The blank in the scope travels as %20.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].body,
            "grant_type=client_credentials&client_id=agent-client&client_secret=agent-secret&scope=sc%20ope");
  EXPECT_EQ(received[1].Header("Content-Type"), "application/x-www-form-urlencoded");
  // Tokens handed out this way are not kept as the client's own token.
  EXPECT_EQ(client->GetToken(), "");
  cloud.Set("POST", "/idp/token", {503, "secret-body"});
  EXPECT_EQ(RcOf([&] { client->GetAccessToken(buffer, nullptr, sizeof(buffer), &needed); }), kInternalServerError);
  // One more request than before means that a 503 is not retried here, unlike the token request
  // made for PerformRequest.
  EXPECT_EQ(cloud.Received().size(), 3u);
}

TEST_F(DirectClientTest, AccessTokenWithoutIdentityProviderIsEmpty) {
  const auto client = MakeClient();
  char buffer[4];
  std::size_t needed = 0;
  client->GetAccessToken(buffer, nullptr, sizeof(buffer), &needed);
  EXPECT_EQ(needed, 1u);
  EXPECT_TRUE(cloud.Received().empty());
}

TEST_F(DirectClientTest, RequestsGetTheClientsTokenOnlyWhenTheCallerGaveNone) {
  WriteRegistration(true);
  const auto client = MakeClient();
  cloud.Set("GET", "/api/resource", {200, "got"});
  cloud.Set("POST", "/api/resource", {503, "busy"});
  EXPECT_EQ(Perform(*client, "GET")->body, "got");
  EXPECT_EQ(Perform(*client, "POST", {"Authorization: own"})->status, 503);
  const auto received = cloud.Received();
  // Two calls gave three requests: the GET needed a token first, while the POST brought its own
  // header and caused no token request. Its 503 came back as a response and not as an exception.
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(AgentTest::RouteOf(received[0]), "POST /idp/token");
  EXPECT_EQ(received[1].Header("Authorization"), std::string("bearer ") + AgentTest::kAgentToken);
  EXPECT_EQ(received[2].Header("Authorization"), "own");
  EXPECT_EQ(received[2].body, "{}");
  EXPECT_TRUE(log.Has("level=inf; message=GET " + cloud.Url() + "/api/resource"));
  EXPECT_TRUE(log.Has("level=dbg; message=Expect header has to be present and will be added automatically"));
}

TEST_F(DirectClientTest, RequestRefusedAgainAfterARefreshIsTheCallersAnswer) {
  WriteRegistration(true);
  const auto client = MakeClient();
  cloud.Set("GET", "/api/resource", {401, "no"});
  const auto response = Perform(*client, "GET");
  EXPECT_EQ(response->status, 401);
  EXPECT_EQ(response->body, "no");
  // A 401 makes the client fetch a new token and repeat the request once. The second 401 goes to
  // the caller with its body, so there is no endless loop.
  EXPECT_EQ(cloud.Routes(), (std::vector<std::string>{"POST /idp/token", "GET /api/resource", "POST /idp/token",
                                                      "GET /api/resource"}));
}

TEST_F(DirectClientTest, FailingTokenRequestIsRetriedOnlyWhenTheServerMayRecover) {
  WriteRegistration(true);
  struct Case {
    int status;
    int rc;
    std::size_t pauses;
  };
  for (const Case& c : {Case{503, kInternalServerError, 31}, Case{403, kIncorrectCredentials, 0}}) {
    const auto client = MakeClient();
    // The clock is shared by both cases, so pauses left from the 503 case would spoil the count of
    // the 403 case.
    clock->pauses.clear();
    cloud.Set("POST", "/idp/token", {c.status, "secret-body"});
    EXPECT_EQ(RcOf([&] { Perform(*client, "GET"); }), c.rc) << c.status;
    EXPECT_EQ(clock->pauses.size(), c.pauses) << c.status;
  }
  EXPECT_TRUE(NotLogged("secret-body"));
}

TEST_F(DirectClientTest, StatusProbesTheServerByRegistrationKind) {
  EXPECT_EQ(RcOf([&] { MakeClient()->GetStatus(); }), kNotRegistered);
  struct Case {
    bool cloudRegistration;
    int status;
    bool online;
    const char* route;
  };
  // A cloud registration is probed at /.ping, the other kind at /idp/authorize. Status 204 counts
  // as offline although it is a success code.
  for (const Case& c : {Case{true, 200, true, "HEAD /.ping"}, Case{false, 200, true, "HEAD /idp/authorize"},
                        Case{true, 204, false, "HEAD /.ping"}}) {
    WriteRegistration(c.cloudRegistration);
    // Skipping five characters removes "HEAD " and leaves the path, for example /.ping.
    cloud.Set("HEAD", std::string(c.route).substr(5), {c.status, ""});
    const AgentStatus status = MakeClient()->GetStatus();
    EXPECT_EQ(status.online, c.online) << c.route;
    EXPECT_FALSE(status.connected);
    EXPECT_EQ(cloud.Routes().back(), c.route);
  }
  // The server address is replaced by one where no server is expected to listen. A failed
  // connection has to give online = false and not an exception.
  home.Write("var/tolvyn/reg.yml", "registration:\n  server: http://127.0.0.1:1\nid: a\n");
  EXPECT_FALSE(MakeClient()->GetStatus().online);
}

TEST_F(DirectClientTest, ProxyIsStoredInTheAgentConfiguration) {
  const auto client = MakeClient();
  const ProxySettings proxy{"http://proxy:3128", "ignored", "ignored"};
  client->SetProxy(&proxy);
  EXPECT_EQ(client->GetProxy().http, "http://proxy:3128");
  EXPECT_EQ(client->GetProxy().https, "");
  EXPECT_NE(home.Read("etc/tolvyn.yaml").find("http-proxy: http://proxy:3128"), std::string::npos);
  // A new client has to read the proxy back from the configuration file.
  EXPECT_EQ(MakeClient()->GetProxy().http, "http://proxy:3128");
}

}  // namespace
}  // namespace Tlv
