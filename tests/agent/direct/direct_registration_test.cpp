/*
 * Runs registration and removal of an agent against the fixture's local cloud server, and checks
 * the requests sent, the client's state and the stored registration file. Registering with a
 * password looks up the account's server, gets a user token, posts the registration, gets a token
 * for the agent itself and confirms with a PUT; a given token on premises skips the first two
 * steps. State is stored only once the whole sequence has succeeded, and removal clears it only
 * after the server has agreed. Secrets must not reach the log on any of the paths checked for it.
 */
#include <gtest/gtest.h>
#include <picojson.h>

#include <string>

#include "agent/client/flat_client_handle.h"
#include "agent/client/tlv_flat.h"
#include "agent/direct/tlv_client_direct.h"
#include "agent/stand_in/client_fixture.h"
#include "agent/stand_in/direct_fixture.h"

namespace Tlv {
namespace {

using AgentTest::kAgentToken;
using AgentTest::kUserToken;

// Routes are written as method, space and path; a query is not part of them, so it has to be
// checked through the request's target.
constexpr char kRegistrationsRoute[] = "POST /api/agent_manager/v2/agent_registrations";

class DirectRegistrationTest : public testing::Test, protected AgentTest::DirectFixture {
 protected:
  // Takes a pointer to member, so one helper serves all getters of this shape. The getter must
  // write the terminating zero, as the buffer starts uninitialized. The needed size is not looked
  // at, since the test values are far shorter than 256.
  std::string Text(void (TlvClientDirect::*getter)(char*, std::size_t, std::size_t*), TlvClientDirect& client) {
    char buffer[256];
    std::size_t needed = 0;
    (client.*getter)(buffer, sizeof(buffer), &needed);
    return buffer;
  }
  // Gives a copy of the first recorded request for the route. If there is none, the test is marked
  // as failed but goes on with an empty request.
  AgentTest::StandInRequest Request(const std::string& route) {
    for (const AgentTest::StandInRequest& request : cloud.Received()) {
      if (AgentTest::RouteOf(request) == route) return request;
    }
    ADD_FAILURE() << route;
    return {};
  }
  // Covers the passwords and tokens used in this suite as well as the client secret, and gives
  // true at the first one found in the log.
  bool SecretsLogged() {
    for (const char* secret : {"agent-secret", kUserToken, kAgentToken, "pa ss&word", "given-token"}) {
      if (!NotLogged(secret)) return true;
    }
    return false;
  }
};

TEST_F(DirectRegistrationTest, CloudRegistrationAndRemovalThroughTheFlatInterface) {
  AgentTest::ScopedWindowsVariable serverless(L"TLK_SERVERLESS", "1");
  tlv_client_t* handle = nullptr;
  ASSERT_EQ(tlv_client_new(nullptr, &handle), nullptr);
  // A cast to a reference throws if the handle holds another kind of client. The getters below
  // then read the same object that the flat calls change.
  auto& client = dynamic_cast<TlvClientDirect&>(*handle->client);
  // The id exists before registration. It is kept here because the request, the stored file and
  // the later DELETE must all use this same one.
  const std::string id = Text(&TlvClientDirect::GetId, client);
  // The account service names the server; the user only gave a host of it.
  const std::string given = "http://localhost" + cloud.Url().substr(cloud.Url().rfind(':')) + "/";
  tlv_registration_params_t params;
  // The struct holds plain pointers, so the string behind this one has to live until the call
  // returns.
  params.server = given.c_str();
  params.clusterId = "cluster";
  params.zmqClientPublicKey = "client-key";
  params.origin = "https://portal";
  // The flat functions report success with a null pointer.
  ASSERT_EQ(tlv_client_register_with_password(handle, "user@x", "pa ss&word", &params), nullptr);

  // The order matters: the agent's own token can be requested only after the registration reply
  // has brought its credentials, and the PUT needs that token.
  EXPECT_EQ(cloud.Routes(), (std::vector<std::string>{"GET /api/1/accounts", "POST /api/2/idp/token",
                                                      kRegistrationsRoute, "POST /idp/token",
                                                      "PUT /api/agent_manager/v2/agent_registrations/reg-1"}));
  // The @ has to be encoded as %40 in the query.
  EXPECT_EQ(cloud.Received()[0].target, "/api/1/accounts?login=user%40x");
  const auto token = Request("POST /api/2/idp/token");
  // A space becomes %20 and & becomes %26. Left as it is, the & would end the password field after
  // "pa ss".
  EXPECT_EQ(token.body, "grant_type=password&username=user%40x&password=pa%20ss%26word");
  EXPECT_EQ(token.Header("Origin"), "https://portal");
  const auto registration = Request(kRegistrationsRoute);
  EXPECT_EQ(registration.Header("Authorization"), std::string("bearer ") + kUserToken);
  EXPECT_EQ(registration.Header("Content-Type"), "application/json");
  picojson::value body;
  // picojson returns an empty string when parsing succeeds.
  ASSERT_EQ(picojson::parse(body, registration.body), "");
  EXPECT_EQ(body.get("id").get<std::string>(), id);
  EXPECT_EQ(body.get("cluster_id").get<std::string>(), "cluster");
  EXPECT_EQ(body.get("zmq_agent_public_key").get<std::string>(), "client-key");
  EXPECT_EQ(body.get("platform").get("family").get<std::string>(), "WINDOWS");
  // The POST was sent with the user's token, but the confirmation has to carry the agent's.
  EXPECT_EQ(Request("PUT /api/agent_manager/v2/agent_registrations/reg-1").Header("Authorization"),
            std::string("bearer ") + kAgentToken);

  EXPECT_TRUE(client.IsRegistered());
  EXPECT_TRUE(client.IsCloudRegistration());
  // The stored server is the one named by the account service, not the localhost address that was
  // passed in.
  EXPECT_EQ(Text(&TlvClientDirect::GetRegistrationServer, client), cloud.Url());
  EXPECT_EQ(Text(&TlvClientDirect::GetTenantId, client), "tenant-1");
  // The getter gives the first gateway address, while the file checked below also holds the
  // second.
  EXPECT_EQ(Text(&TlvClientDirect::GetZmqAddress, client), "tcp://gw:1");
  EXPECT_EQ(Text(&TlvClientDirect::GetZmqPublicKey, client), "gw-key");
  EXPECT_EQ(Text(&TlvClientDirect::GetClientSecret, client), "agent-secret");
  EXPECT_EQ(client.GetToken(), std::string("bearer ") + kAgentToken);
  const std::string stored = RegFile();
  for (const std::string& expected : std::vector<std::string>{"iscloud: true", "server: " + cloud.Url(), "clusterid: cluster",
                                     "tenantid: tenant-1", "- tcp://gw:2", "publickey: client-key",
                                     "addr: " + cloud.Url(), "name: idp-name", "secret: agent-secret", "id: " + id}) {
    EXPECT_NE(stored.find(expected), std::string::npos) << expected << "\n" << stored;
  }

  // Removal by password gets a user token first, so the DELETE is the last request received.
  ASSERT_EQ(tlv_client_unregister_with_password(handle, "user@x", "pa ss&word", false), nullptr);
  const auto deletion = cloud.Received().back();
  EXPECT_EQ(AgentTest::RouteOf(deletion), "DELETE /api/agent_manager/v2/agents/" + id);
  EXPECT_EQ(deletion.Header("Authorization"), std::string("bearer ") + kUserToken);
  EXPECT_FALSE(client.IsRegistered());
  // Removal clears the client id and the gateway, but the token already held is still returned,
  // and the agent id stays in the file.
  EXPECT_EQ(Text(&TlvClientDirect::GetClientId, client), "");
  EXPECT_EQ(Text(&TlvClientDirect::GetZmqAddress, client), "");
  EXPECT_EQ(client.GetToken(), std::string("bearer ") + kAgentToken);
  EXPECT_EQ(RegFile().find("secret: agent-secret"), std::string::npos);
  EXPECT_NE(RegFile().find("id: " + id), std::string::npos);
  EXPECT_FALSE(SecretsLogged());
  tlv_client_free(handle);
}

TEST_F(DirectRegistrationTest, OnPremisesWithATokenUsesTheServerAsIdentityProvider) {
  // Status 201 has to count as success just like 200.
  cloud.Set("POST", "/api/agent_manager/v2/agent_registrations", {201, AgentTest::CloudStandIn::RegistrationReply("")});
  const auto client = MakeClient();
  tlv_registration_params_t params;
  // The trailing slash must be gone from the stored server, which is compared with the plain
  // address below.
  const std::string server = cloud.Url() + "/";
  params.server = server.c_str();
  params.onPremises = 1;
  client->RegisterWithToken("given-token", &params);
  // The caller's token replaces the user token and the server is given, so neither the account
  // lookup nor the password request takes place.
  EXPECT_EQ(cloud.Routes(), (std::vector<std::string>{kRegistrationsRoute, "POST /idp/token",
                                                      "PUT /api/agent_manager/v2/agent_registrations/reg-1"}));
  EXPECT_EQ(Request(kRegistrationsRoute).Header("Authorization"), "bearer given-token");
  EXPECT_FALSE(client->IsCloudRegistration());
  EXPECT_EQ(Text(&TlvClientDirect::GetRegistrationServer, *client), cloud.Url());
  EXPECT_NE(RegFile().find("addr: " + cloud.Url()), std::string::npos);
  // A removal with a token asks for none.
  client->UnregisterWithToken("given-token", true);
  EXPECT_EQ(cloud.Received().back().Header("Authorization"), "bearer given-token");
  // Three requests for the registration and one for the removal.
  EXPECT_EQ(cloud.Received().size(), 4u);
  EXPECT_FALSE(SecretsLogged());
}

TEST_F(DirectRegistrationTest, FailedRegistrationStoresNothing) {
  struct Case {
    const char* method;
    const char* path;
    AgentTest::StandInReply reply;
    int rc;
    const char* message;
  };
  // Each row breaks one step, in the order of the sequence. The account lookup's reply may be
  // quoted in the message, while replies from the token and registration steps are masked. Both
  // 400 and 401 give kIncorrectCredentials; 500 and 503 give kInternalServerError.
  const Case cases[] = {
      {"GET", "/api/1/accounts", {500, "down"}, kInternalServerError, "down"},
      {"GET", "/api/1/accounts", {200, "{}"}, kIncorrectResponse, "can't find 'server_url' field in json '{}'"},
      {"POST", "/api/2/idp/token", {401, "agent-secret"}, kIncorrectCredentials, "*****"},
      {"POST", "/api/agent_manager/v2/agent_registrations", {400, "agent-secret"}, kIncorrectCredentials, "*****"},
      {"POST", "/api/agent_manager/v2/agent_registrations", {200, R"({"oauth":{}})"}, kIncorrectResponse,
       "can't find 'client_id' field in 'oauth' json '*****'"},
      {"POST", "/idp/token", {200, R"({"token_type":"bearer"})"}, kIncorrectResponse,
       "can't find 'access_token' field in json '*****'"},
      {"PUT", "/api/agent_manager/v2/agent_registrations/reg-1", {503, "busy"}, kInternalServerError, "*****"},
  };
  for (const Case& c : cases) {
    // A new server per row keeps the broken reply of one row from affecting the next.
    AgentTest::CloudStandIn fresh;
    fresh.Set(c.method, c.path, c.reply);
    const auto client = MakeClient();
    // Taken after the client is made, so that only changes caused by the registration attempt are
    // compared.
    const std::string before = RegFile();
    tlv_registration_params_t params;
    const std::string server = fresh.Url();
    params.server = server.c_str();
    try {
      client->RegisterWithPassword("user", "pa ss&word", &params);
      ADD_FAILURE() << c.path;
    } catch (const TlvErrorException& error) {
      EXPECT_EQ(error.Rc(), c.rc) << c.path;
      EXPECT_EQ(error.Message(), c.message) << c.path;
      // The HTTP code is set only when the status itself was the failure. A 200 with an unusable
      // body leaves it at 0.
      EXPECT_EQ(error.HttpCode(), c.reply.status >= 300 ? c.reply.status : 0) << c.path;
    }
    EXPECT_FALSE(client->IsRegistered());
    // In the last row the agent's token has already been received when the PUT fails, and even
    // then it must not be kept.
    EXPECT_EQ(client->GetToken(), "");
    EXPECT_EQ(RegFile(), before);
  }
  EXPECT_FALSE(SecretsLogged());
}

TEST_F(DirectRegistrationTest, UnreachableServerAndMissingArgumentsAreTheirOwnFailures) {
  const auto client = MakeClient();
  tlv_registration_params_t params;
  // No server is set yet, so the call is refused before any connection is tried.
  EXPECT_EQ(AgentTest::RcOf([&] { client->RegisterWithToken("t", &params); }), kNullArgument);
  // Nothing is expected to listen on port 1, so the connection is refused at once. The message
  // puts the failed step before the library's own error text.
  params.server = "http://127.0.0.1:1";
  try {
    client->RegisterWithToken("t", &params);
    ADD_FAILURE();
  } catch (const TlvErrorException& error) {
    EXPECT_EQ(error.Rc(), kConnectionError);
    EXPECT_EQ(error.Message(), "can't register a new agent: Perform::perform: Couldn't connect to server");
  }
  try {
    // The failed registration stored no server, so removal has no address to send to and stops
    // with an argument error.
    client->UnregisterWithToken("t", false);
    ADD_FAILURE();
  } catch (const TlvErrorException& error) {
    EXPECT_EQ(error.Rc(), kInvalidArgument);
    EXPECT_EQ(error.Message(), "Server URL is empty");
  }
  EXPECT_TRUE(cloud.Received().empty());
}

TEST_F(DirectRegistrationTest, RefusedRemovalKeepsTheRegistration) {
  // The registration has to be in the file before the client is made, as the client takes its
  // state from there.
  WriteRegistration(true);
  cloud.Set("DELETE", "/api/agent_manager/v2/agents/agent-1", {500, "later"});
  const auto client = MakeClient();
  const std::string before = RegFile();
  // The user token is granted and only the DELETE is refused, so this checks that nothing is
  // cleared before the server has answered.
  EXPECT_EQ(AgentTest::RcOf([&] { client->UnregisterWithPassword("user", "pa ss&word", false); }),
            kInternalServerError);
  EXPECT_TRUE(client->IsRegistered());
  EXPECT_EQ(RegFile(), before);
  // The server is already known from the stored registration, so no account lookup comes first.
  EXPECT_EQ(cloud.Routes(), (std::vector<std::string>{"POST /api/2/idp/token", "DELETE /api/agent_manager/v2/agents/agent-1"}));
}

}  // namespace
}  // namespace Tlv
