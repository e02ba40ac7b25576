/*
 * Checks what the client sends when it registers or unregisters the agent, and how it reads the
 * registration back. The fixture connects with a password before each test, so requests carry the
 * client's own token in Authorization, while the credentials of the user on whose behalf it acts
 * go into X-Forward-Authorization. The write tests compare recorded bodies and headers exactly;
 * the read tests give the service a record and ask the getters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "agent/stand_in/client_fixture.h"

namespace Tlv {
namespace {

using AgentTest::RcOf;

class TlvClientRegistrationTest : public testing::Test, protected AgentTest::ClientFixture {
 protected:
  void SetUp() override {
    client = MakeClient();
    client->ConnectWithPassword("admin", "p@ss");
  }
  // Takes the latest PUT, so a test may register several times and check each one in turn. At
  // least one must have been sent, since back() on an empty list is undefined.
  AgentTest::StandInRequest LastPut() { return service.ReceivedFor("PUT", "/api/agent/v1/registration").back(); }
  std::unique_ptr<TlvClient> client;
};

TEST_F(TlvClientRegistrationTest, CloudRecordWithOnlyAServerSendsFiveMembersInKeyOrder) {
  tlv_registration_params_t params;
  // Only the server is set; the other four members in the body come from the record's defaults.
  // The slashes arrive as "\/" because the JSON writer escapes them.
  params.server = "https://cloud";
  client->RegisterWithToken("user-tok", &params);
  const auto sent = LastPut();
  EXPECT_EQ(sent.body, R"({"clean":false,"cloud":true,"clusterId":"","server":"https:\/\/cloud","tenantId":""})");
  EXPECT_EQ(sent.Header("X-Forward-Authorization"), "Bearer user-tok");
  EXPECT_EQ(sent.Header("Authorization"), "Bearer " + client->GetToken());
  // The length is that of the body as sent, escapes included.
  EXPECT_EQ(sent.Header("Content-Length"), std::to_string(sent.body.size()));
  EXPECT_FALSE(sent.HasHeader("Expect"));
}

TEST_F(TlvClientRegistrationTest, FullRecordAndPasswordForwarding) {
  // Filled by position. The two 1s come out as "clean":true and "cloud":false, and the public key
  // is nested under zmqClient.
  tlv_registration_params_t params{"s", 1, "pk", "t", "c", "tag", "sec", 1, "o"};
  client->RegisterWithPassword("u", "p", &params);
  const auto sent = LastPut();
  EXPECT_EQ(sent.body,
            R"({"clean":true,"cloud":false,"clusterId":"c","deploymentTag":"tag","oauthClientSecret":"sec",)"
            R"("origin":"o","server":"s","tenantId":"t","zmqClient":{"publicKey":"pk"}})");
  // "dTpw" is the Base64 form of "u:p".
  EXPECT_EQ(sent.Header("X-Forward-Authorization"), "Basic dTpw");
}

TEST_F(TlvClientRegistrationTest, RefreshTokenForwardingListsUserIdOnlyWhenGiven) {
  // The empty user id is left out of the forwarded JSON, and a null record is sent as "{}".
  client->RegisterWithRefreshToken("r", "c", "", "https://s", nullptr);
  EXPECT_EQ(LastPut().Header("X-Forward-Authorization"),
            R"(RefreshToken {"clientId":"c","refreshToken":"r","serverUrl":"https:\/\/s"})");
  EXPECT_EQ(LastPut().body, "{}");
  client->RegisterWithRefreshToken("r", "c", "u", "https://s", nullptr);
  EXPECT_EQ(LastPut().Header("X-Forward-Authorization"),
            R"(RefreshToken {"clientId":"c","refreshToken":"r","serverUrl":"https:\/\/s","userId":"u"})");
  client->RegisterPlain();
  EXPECT_FALSE(LastPut().HasHeader("X-Forward-Authorization"));
}

TEST_F(TlvClientRegistrationTest, RegistrationReadNeedsItsMembersAndKeepsTheBodyOutOfTheLog) {
  // clusterId is a number here: it reads as empty text and does not make the record malformed.
  service.SetRegistration(R"({"cloud":false,"server":"mms","tenantId":"t","clusterId":7})");
  EXPECT_TRUE(client->IsRegistered());
  EXPECT_FALSE(client->IsCloudRegistration());
  char buffer[16];
  std::size_t needed = 0;
  client->GetClusterId(buffer, sizeof(buffer), &needed);
  EXPECT_STREQ(buffer, "");
  client->GetTenantId(buffer, sizeof(buffer), &needed);
  EXPECT_STREQ(buffer, "t");
  // A cloud member that is not a boolean fails the whole read. The log then shows asterisks in
  // place of the body, which holds the server's name.
  service.SetRegistration(R"({"cloud":"no","server":"secret-server","tenantId":"t"})");
  EXPECT_EQ(RcOf([&] { client->IsRegistered(); }), kIncorrectResponse);
  EXPECT_TRUE(log.Has("level=err; message=registration response malformed '*****"));
  // All members have the right kinds, so this is a valid answer of "not registered" and not an
  // error.
  service.SetRegistration(R"({"cloud":true,"server":"","tenantId":""})");
  EXPECT_FALSE(client->IsRegistered());
}

TEST_F(TlvClientRegistrationTest, GatewayTakesTheFirstTextAddress) {
  char buffer[32];
  std::size_t needed = 0;
  client->GetZmqAddress(buffer, sizeof(buffer), &needed);
  EXPECT_STREQ(buffer, "");
  service.SetReply("GET /api/agent/v1/registration/zmq", R"({"addresses":[1,"tcp://a","tcp://b"],"publicKey":"k"})");
  client->GetZmqAddress(buffer, sizeof(buffer), &needed);
  EXPECT_STREQ(buffer, "tcp://a");
  client->GetZmqPublicKey(buffer, sizeof(buffer), &needed);
  EXPECT_STREQ(buffer, "k");
}

TEST_F(TlvClientRegistrationTest, UnregisterSendsTheForceFlagAndForwarding) {
  client->UnregisterPlain(false);
  client->UnregisterWithToken("t", true);
  const auto sent = service.ReceivedFor("DELETE", "/api/agent/v1/registration");
  // Both entries are indexed below, so a wrong count must end the test here.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].target, "/api/agent/v1/registration?force=false");
  EXPECT_FALSE(sent[0].HasHeader("X-Forward-Authorization"));
  EXPECT_EQ(sent[0].Header("Authorization"), "Bearer " + client->GetToken());
  EXPECT_EQ(sent[1].target, "/api/agent/v1/registration?force=true");
  EXPECT_EQ(sent[1].Header("X-Forward-Authorization"), "Bearer t");
}

}  // namespace
}  // namespace Tlv
