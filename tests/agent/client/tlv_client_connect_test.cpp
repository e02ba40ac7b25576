#include <gtest/gtest.h>

#include "agent/stand_in/client_fixture.h"
#include "agent/stand_in/key_pair_files.h"
#include "agent/stand_in/test_keys.h"
#include "agent/transfer/library_settings.h"

namespace Tlv {
namespace {

using AgentTest::FormValue;
using AgentTest::RcOf;

class TlvClientConnectTest : public testing::Test, protected AgentTest::ClientFixture {
 protected:
  // The getter writes null-terminated text into the buffer, from which the returned string is
  // built; 64 bytes are ample for ids such as "client-1".
  std::string ClientId(TlvClient& client) {
    char buffer[64];
    std::size_t needed = 0;
    client.GetClientId(buffer, sizeof(buffer), &needed);
    return buffer;
  }
};

TEST_F(TlvClientConnectTest, NewClientIsNotConnectedAndCannotGetATokenWithoutSending) {
  const auto client = MakeClient();
  EXPECT_EQ(client->Mode(), kNotConnected);
  char buffer[64];
  std::size_t needed = 0;
  EXPECT_EQ(RcOf([&] { client->GetAccessToken(buffer, nullptr, sizeof(buffer), &needed); }), kIncorrectCredentials);
  // The refusal comes from the client itself: without a connection there are no credentials to
  // send, so the service must not have seen a request.
  EXPECT_TRUE(service.Received().empty());
  EXPECT_EQ(RcOf([&] { client->Reconnect(); }), kInternalError);
}

TEST_F(TlvClientConnectTest, PasswordConnectRegistersAClientAndTakesItsFirstToken) {
  const auto client = MakeClient();
  client->ConnectWithPassword("admin", "p@ss");
  EXPECT_EQ(client->Mode(), kPasswordMode);
  EXPECT_EQ(ClientId(*client), "client-1");
  EXPECT_EQ(client->GetToken(), service.CurrentToken());
  const auto tokens = service.ReceivedFor("POST", "/idp/token");
  // Stops the test here if the count is wrong, because the next check indexes the list.
  ASSERT_EQ(tokens.size(), 1u);
  // The secret holds "&": encoded, it stays one value.
  EXPECT_EQ(tokens[0].body, "grant_type=client_credentials&client_id=client-1&client_secret=secret%261");
  // A failed second connect must not undo the first: the mode stays as it was.
  EXPECT_EQ(RcOf([&] { client->ConnectWithPassword("admin", "wrong"); }), kIncorrectCredentials);
  EXPECT_EQ(client->Mode(), kPasswordMode);
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("secret&1"), std::string::npos) << line;
    EXPECT_EQ(line.find("p@ss"), std::string::npos) << line;
  }
}

TEST_F(TlvClientConnectTest, WindowsAuthenticationIsNotSupportedAndNotRetried) {
  const auto client = MakeClient();
  EXPECT_EQ(RcOf([&] { client->Connect(); }), kNotImplemented);
  // A retry would have left a pause on the clock, so an empty list shows that the error was passed
  // on at once.
  EXPECT_TRUE(clock->pauses.empty());
  EXPECT_TRUE(service.Received().empty());
}

TEST_F(TlvClientConnectTest, AccessTokenWithScopeIsCopiedOutThenKept) {
  const auto client = MakeClient();
  client->ConnectWithToken("user-token");
  EXPECT_EQ(client->Mode(), kTokenMode);
  char small[4] = "abc";
  std::size_t needed = 0;
  // Taken before the failing call, to show that a token which could not be copied out does not
  // replace the kept one, although the service had already issued it.
  const std::string before = client->GetToken();
  EXPECT_EQ(RcOf([&] { client->GetAccessToken(small, "backup read", sizeof(small), &needed); }), kBufferTooSmall);
  EXPECT_EQ(client->GetToken(), before);
  char buffer[64];
  client->GetAccessToken(buffer, "", sizeof(buffer), &needed);
  EXPECT_EQ(client->GetToken(), buffer);
  // Entry 0 is the token request made while connecting, entry 1 the one with the scope "backup
  // read", and entry 2 the one with the empty scope, which must leave the scope member out.
  const auto tokens = service.ReceivedFor("POST", "/idp/token");
  EXPECT_EQ(FormValue(tokens[1].body, "scope"), "backup read");
  // The space is sent as %20 and not as "+".
  EXPECT_TRUE(tokens[1].body.ends_with("&scope=backup%20read")) << tokens[1].body;
  EXPECT_EQ(tokens[2].body.find("scope"), std::string::npos);
}

TEST_F(TlvClientConnectTest, ClientCredentialsWithoutAddressKeepTheGivenPair) {
  const auto registrar = MakeClient();
  // Registers client-1 with the service first, so that the second client has a valid pair to
  // connect with.
  registrar->ConnectWithPassword("admin", "p@ss");
  const auto client = MakeClient();
  client->ConnectWithClientCredentials(nullptr, "client-1", "secret&1");
  EXPECT_EQ(client->Mode(), kClientCredentialsMode);
  EXPECT_EQ(ClientId(*client), "client-1");
  // The single registration is the registrar's; the second client used the given pair and made
  // none of its own.
  EXPECT_EQ(service.ReceivedFor("POST", "/idp/clients").size(), 1u);
}

TEST_F(TlvClientConnectTest, ClientCredentialsWithAnEmptyAddressRegisterANewClient) {
  const auto registrar = MakeClient();
  registrar->ConnectWithPassword("admin", "p@ss");
  // Queued only now, because the registrar's own connect also asks for a token and would have used
  // this reply up.
  service.Queue("POST /idp/token", {200, R"({"access_token":"user-token"})"});
  const auto client = MakeClient();
  client->ConnectWithClientCredentials("", "client-1", "secret&1");
  EXPECT_EQ(client->Mode(), kClientCredentialsMode);
  // The given pair is not kept: client-1 was the registrar's, and the new registration gets the
  // next number.
  EXPECT_EQ(ClientId(*client), "client-2");
}

TEST_F(TlvClientConnectTest, ExpiredTokenIsRefreshedOnceAndTheRepeatCarriesTheNewOne) {
  const auto client = MakeClient();
  client->ConnectWithPassword("admin", "p@ss");
  const std::string first = client->GetToken();
  // Only the first read is refused; the repeat finds the queue empty and gets the usual answer.
  service.Queue("GET /api/agent/v1/id", {401, R"({"domain":"IDP","code":"EXPIRED"})"});
  char buffer[32];
  std::size_t needed = 0;
  client->GetId(buffer, sizeof(buffer), &needed);
  EXPECT_STREQ(buffer, "agent-1");
  const auto ids = service.ReceivedFor("GET", "/api/agent/v1/id");
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0].Header("Authorization"), "Bearer " + first);
  EXPECT_EQ(ids[1].Header("Authorization"), "Bearer " + client->GetToken());
  EXPECT_NE(first, client->GetToken());
}

TEST_F(TlvClientConnectTest, InvalidClientIsRenewedByReconnectingOnce) {
  const auto client = MakeClient();
  client->ConnectWithPassword("admin", "p@ss");
  // The service no longer knows client-1, so a new token can be had only by registering again,
  // which the client does with the password it connected with.
  service.ForgetClients();
  client->RefreshAccessToken();
  EXPECT_EQ(ClientId(*client), "client-1");  // the service counts anew
  EXPECT_TRUE(log.Has("level=inf; message=new token has been received"));
  EXPECT_EQ(client->GetToken(), service.CurrentToken());
}

TEST_F(TlvClientConnectTest, ClientThatStaysInvalidDoesNotReconnectForever) {
  const auto client = MakeClient();
  client->ConnectWithPassword("admin", "p@ss");
  for (int i = 0; i < 4; ++i) service.Queue("POST /idp/token", {401, R"({"code":"INVALID_CLIENT"})"});
  EXPECT_EQ(RcOf([&] { client->RefreshAccessToken(); }), kIncorrectCredentials);
  // One registration belongs to the connect above and at most one to the renewal. More would mean
  // that each refusal starts another reconnect.
  EXPECT_LE(service.ReceivedFor("POST", "/idp/clients").size(), 2u);
}

TEST_F(TlvClientConnectTest, ReconnectInTokenModeOnlyRefreshesTheLocation) {
  const auto client = MakeClient();
  client->ConnectWithToken("user-token");
  const std::size_t before = service.Received().size();
  client->Reconnect();
  // Nothing new was sent: a user's token is not presented again, and only the log line shows that
  // the location was read anew.
  EXPECT_EQ(service.Received().size(), before);
  EXPECT_TRUE(log.Has("level=inf; message=Refreshed tolvyn location: " + service.Url()));
}

TEST_F(TlvClientConnectTest, GlobalTokenIsRefreshedOnceAfterABadRequest) {
  const auto client = MakeClient();
  client->ConnectWithToken("user-token");
  // The first request for the global token takes this 400. The client then refreshes its own token
  // and asks once more.
  service.Queue("POST /idp/token", {400, R"({"error":"invalid_grant"})"});
  char buffer[128];
  std::size_t needed = 0;
  const std::string before = client->GetToken();
  client->GetAccessGlobalToken(buffer, "s", sizeof(buffer), &needed);
  EXPECT_EQ(std::string(buffer), "global-" + client->GetToken() + "-s");
  EXPECT_NE(client->GetToken(), before);
  EXPECT_TRUE(log.Has("level=warn; message=refreshing token and trying one more time..."));
}

TEST_F(TlvClientConnectTest, KeyPairAssertionIsAcceptedAndThePairIsKeptAsACopy) {
  AgentTest::TestKey key;
  ORVA_REQUIRE_PEER(AgentTest::GetTestKey(0, key));
  service.SetPublicKey(key.publicPem);
  SetUnitName("backup-unit");
  auto* pair = CreateRsaKeyPair(key.privatePem.data(), key.privatePem.size(), key.publicPem.data(),
                                key.publicPem.size());
  const auto client = MakeClient();
  client->ConnectWithKeyPair(pair);
  // Released before the refresh below, so a client that had kept only the caller's pointer would
  // be left without a key when it reconnects.
  ReleaseRsaKeyPair(pair);
  EXPECT_EQ(client->Mode(), kKeyPairMode);
  service.ForgetClients();
  client->RefreshAccessToken();  // reconnects with the kept copy
  // One registration from the connect and one from the reconnect that ForgetClients forces.
  EXPECT_EQ(service.ReceivedFor("POST", "/idp/clients").size(), 2u);
  SetUnitName("");
}

TEST_F(TlvClientConnectTest, KeyPairFromTheAgentsFilesIsReadFromItsTempFolder) {
  AgentTest::TestKey key;
  ORVA_REQUIRE_PEER(AgentTest::GetTestKey(0, key));
  AgentTest::PlaceKeyPair(key, home, service);
  const auto client = MakeClient();
  // With a null pair the client looks for the key files that PlaceKeyPair has put in place.
  client->ConnectWithKeyPair(nullptr);
  EXPECT_EQ(client->Mode(), kKeyPairMode);
  // The environment has to be read to find the key, before there is a token, so this request must
  // go out without an Authorization header.
  EXPECT_FALSE(service.ReceivedFor("GET", "/api/agent/v1/env")[0].HasHeader("Authorization"));
}

}  // namespace
}  // namespace Tlv
