/*
 * Checks the text that goes to and comes from the registration server, without any network: server
 * addresses, agent ids, the registration request and the replies. Addresses are normalized before
 * a default port is added, and the reply parser applies the same form to the identity provider's
 * address. Parsing fails with a TlvErrorException that names the missing member but masks the
 * body, because a reply may carry secrets.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "agent/direct/agent_id.h"
#include "agent/direct/direct_tokens.h"
#include "agent/direct/registration_records.h"
#include "agent/direct/server_url.h"

namespace Tlv {
namespace {

TEST(ServerUrl, SchemesAndPortsAreAddedOnlyWhereMissing) {
  struct Case {
    const char* given;
    const char* normalized;
    const char* withPort;
  };
  const Case cases[] = {
      {"", "", ":9877"},
      {"mms", "https://mms", "https://mms:9877"},
      {"http://mms:80/", "http://mms:80", "http://mms:80"},
      {"https://host/path/", "https://host/path", "https://host/path:9877"},
      {"HTTPS://mms", "https://HTTPS://mms", "https://HTTPS://mms:9877"},
      {"mms//", "https://mms/", "https://mms/:9877"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeServerUrl(c.given), c.normalized) << c.given;
    // The port is added to the normalized form, so withPort is the result of both steps in this
    // order.
    EXPECT_EQ(AddDefaultPort(NormalizeServerUrl(c.given)), c.withPort) << c.given;
  }
}

TEST(AgentId, IsAVersion4UuidFixedByNameAndTime) {
  std::set<std::string> seen;
  // Zero and an empty name are included because they must give valid ids too.
  for (const std::uint64_t time : {0ull, 1ull, 17000000000000000ull}) {
    for (const char* name : {"", "HOST-A", "HOST-B"}) {
      const std::string id = GenerateAgentId(name, time);
      ASSERT_EQ(id.size(), 36u);
      // The groups have 8, 4, 4, 4 and 12 digits, so with the dashes the third starts at 8+1+4+1 =
      // 14 and the fourth at 14+4+1 = 19. A version 4 UUID has a 4 at the first place and one of
      // 8, 9, a or b at the second.
      EXPECT_EQ(id[14], '4') << id;
      EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
      for (const std::size_t dash : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[dash], '-') << id;
      EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos) << id;
      // The same name and time must give the same id again, so nothing random may go into it.
      EXPECT_EQ(GenerateAgentId(name, time), id);
      seen.insert(id);
    }
  }
  // Three times and three names give nine pairs, and no two may share an id.
  EXPECT_EQ(seen.size(), 9u);
}

TEST(RegistrationBody, OptionalMembersAppearOnlyWhenSetAndAllInKeyOrder) {
  // The optional members stay empty here and must be left out of the JSON, not sent as empty
  // strings or an empty array.
  AgentRegistrationData data;
  data.id = "id-1";
  data.hostname = "HOST";
  data.coreReleaseId = "1.0.1";
  data.coreBuild = "1";
  data.platformFamily = "WINDOWS";
  data.platformArch = "X64";
  data.platformName = "windows";
  // The whole text is compared, so the sorted key order at each level is part of what is checked.
  EXPECT_EQ(RegistrationBody(data),
            R"({"core_version":{"current":{"build":"1","release_id":"1.0.1"}},"hostname":"HOST","id":"id-1",)"
            R"("platform":{"arch":"X64","family":"WINDOWS","name":"windows"}})");
  // The quote inside the value checks that text is escaped: c"1 has to appear as c\"1.
  data.clusterId = "c\"1";
  data.tenantId = "t";
  data.deploymentTag = "d";
  data.zmqAgentPublicKey = "k";
  data.oauthClientSecret = "s";
  // The initializer gives name, release id and build, while the JSON has the build before the
  // release id.
  data.units.push_back({"unit", "0.0.0", "1"});
  EXPECT_EQ(RegistrationBody(data),
            R"({"cluster_id":"c\"1","core_version":{"current":{"build":"1","release_id":"1.0.1"}},)"
            R"("deployment_tag":"d","hostname":"HOST","id":"id-1","oauth_client_secret":"s",)"
            R"("platform":{"arch":"X64","family":"WINDOWS","name":"windows"},"tenant_id":"t",)"
            R"("units":[{"name":"unit","version":{"current":{"build":"1","release_id":"0.0.0"}}}],)"
            R"("zmq_agent_public_key":"k"})");
}

TEST(RegistrationReply, ReadsEveryFieldAndSkipsOtherAddresses) {
  // The address list holds a number between two strings; it is skipped without failing the reply.
  // The provider's address comes without a scheme and with a trailing slash, so both parts of the
  // normalizing show.
  const RegistrationReply reply = ParseRegistrationReply(
      R"({"idp":{"address":"idp.example/","name":"n"},"oauth":{"client_id":"i","client_secret":"s"},)"
      R"("registration_id":"r","tenant":{"id":"t"},"zmq_gateway":{"addresses":["a",1,"b"],"public_key":"k"}})");
  EXPECT_EQ(reply.clientId, "i");
  EXPECT_EQ(reply.clientSecret, "s");
  EXPECT_EQ(reply.tenantId, "t");
  EXPECT_EQ(reply.registrationId, "r");
  EXPECT_EQ(reply.idpAddress, "https://idp.example");
  EXPECT_EQ(reply.idpName, "n");
  EXPECT_EQ(reply.zmqGatewayAddresses, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(reply.zmqGatewayPublicKey, "k");
  const RegistrationReply bare = ParseRegistrationReply(
      R"({"idp":{"address":"","name":"n"},"oauth":{"client_id":"i","client_secret":"s"},)"
      R"("registration_id":"r","tenant":{"id":"t"},"zmq_gateway":"none"})");
  EXPECT_TRUE(bare.zmqGatewayAddresses.empty());
  EXPECT_EQ(bare.idpAddress, "");
}

// Gives the message of the failure and checks its code on the way. If parsing succeeds, the marker
// makes the caller's comparison fail.
std::string FailureOf(const std::string& body) {
  try {
    ParseRegistrationReply(body);
  } catch (const TlvErrorException& error) {
    EXPECT_EQ(error.Rc(), kIncorrectResponse);
    return error.Message();
  }
  return "(parsed)";
}

TEST(RegistrationReply, EachMissingMemberIsNamedWithoutShowingTheBody) {
  // These are the valid pieces from which the rows are built. The secret is put in so that the
  // loop can search for it in each message.
  const std::string oauth = R"("oauth":{"client_id":"i","client_secret":"secret-1"})";
  const std::string rest = R"("registration_id":"r","tenant":{"id":"t"},"idp":{"address":"a","name":"n"})";
  struct Case {
    std::string body;
    std::string message;
  };
  // Parsing stops at the first problem: the row whose tenant is a plain string also lacks idp, yet
  // the message names tenant. The gateway is optional, but once it is an object it needs both its
  // address array and its key.
  const Case cases[] = {
      {"not json secret-1", "can't parse json '*****': syntax error at line 1"},
      {"[]", "can't parse json '*****': "},
      {"{" + rest + "}", "can't find 'oauth' object in json '*****'"},
      {R"({"oauth":{"client_secret":"secret-1"},)" + rest + "}", "can't find 'client_id' field in 'oauth' json '*****'"},
      {R"({"oauth":{"client_id":"i"},)" + rest + "}", "can't find 'client_secret' field in 'oauth' json '*****'"},
      {"{" + oauth + R"(,"tenant":"t","registration_id":"r"})", "can't find 'tenant' object in json '*****'"},
      {"{" + oauth + R"(,"tenant":{},"registration_id":"r"})", "can't find 'id' field in 'tenant' json '*****'"},
      {"{" + oauth + R"(,"tenant":{"id":"t"}})", "can't find 'registration_id' field in json '*****'"},
      {"{" + oauth + R"(,"tenant":{"id":"t"},"registration_id":"r"})", "can't find 'idp' object in json '*****'"},
      {"{" + oauth + R"(,"tenant":{"id":"t"},"registration_id":"r","idp":{"name":"n"}})",
       "can't find 'address' field in 'idp' json '*****'"},
      {"{" + oauth + R"(,"tenant":{"id":"t"},"registration_id":"r","idp":{"address":"a"}})",
       "can't find 'name' field in 'idp' json '*****'"},
      {"{" + oauth + "," + rest + R"(,"zmq_gateway":{"public_key":"k"}})",
       "can't find 'addresses' array in 'zmq_gateway' json '*****'"},
      {"{" + oauth + "," + rest + R"(,"zmq_gateway":{"addresses":[]}})",
       "can't find 'public_key' field in 'zmq_gateway' json '*****'"},
  };
  for (const Case& c : cases) {
    const std::string message = FailureOf(c.body);
    // Only the start is compared, since the first two rows leave the end of the message open.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.body;
    EXPECT_EQ(message.find("secret-1"), std::string::npos) << message;
  }
}

TEST(TokenReply, GivesTypeAndTokenAndHidesTheBodyOfAFailure) {
  // The type comes first, then a space and the token, which is the form an Authorization header
  // takes.
  EXPECT_EQ(ParseTokenReply(R"({"access_token":"abc","token_type":"bearer"})"), "bearer abc");
  // The bodies lack the type, hold a token that is no string, or are no JSON at all. The last one
  // is itself the text that must not appear in the message.
  for (const std::string body : {R"({"access_token":"abc"})", R"({"token_type":"bearer","access_token":1})", "abc"}) {
    try {
      ParseTokenReply(body);
      ADD_FAILURE() << body;
    } catch (const TlvErrorException& error) {
      EXPECT_EQ(error.Rc(), kIncorrectResponse);
      EXPECT_EQ(std::string(error.what()).find("abc"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace Tlv
