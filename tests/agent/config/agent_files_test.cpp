/*
 * Checks how agent settings, registration data and the agent's location are read from files below
 * an agent home and written back. A test writes the text it needs through the fixture's home, then
 * constructs a config object, whose default constructor does the reading, so the file has to be in
 * place first. Saved values are checked by opening the file again with ConfigParser or by
 * constructing a second object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/config/agent_location.h"
#include "agent/config/config_parser.h"
#include "agent/config/reg_config.h"
#include "agent/config/tolvyn_config.h"
#include "agent/stand_in/agent_fixture.h"

namespace Tlv {
namespace {

class AgentFilesTest : public testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so files written by one test go through
  // a different home object than those of the next.
  AgentTest::AgentHome home;
};

TEST_F(AgentFilesTest, MissingTolvynConfigVerifiesEverythingWithoutProxy) {
  // No file was written, so these are the defaults: a missing config must never switch
  // verification off.
  const TolvynConfig config;
  EXPECT_TRUE(config.verifyTls);
  EXPECT_TRUE(config.verifyHost);
  EXPECT_TRUE(config.verifyPeer);
  EXPECT_EQ(config.httpProxy, "");
}

TEST_F(AgentFilesTest, SkipKeysAreNegatedBothWays) {
  // The file says what to skip while the members say what to verify, so true here becomes
  // verifyTls == false. The host and peer keys are absent and must stay at "verify".
  home.Write("etc/tolvyn.yaml", "tls:\n  insecure-skip-verify: true\nenv:\n  http-proxy: http://p:8080\n");
  const TolvynConfig config;
  EXPECT_FALSE(config.verifyTls);
  EXPECT_TRUE(config.verifyHost);
  EXPECT_TRUE(config.verifyPeer);
  EXPECT_EQ(config.httpProxy, "http://p:8080");
  SaveTolvynConfig(config);
  const auto file = ConfigParser::Open("tolvyn");
  // Saving negates again, so false goes back to "true". The two keys absent from the input are now
  // written out as "false".
  EXPECT_EQ(file->GetString("tls/insecure-skip-verify"), "true");
  EXPECT_EQ(file->GetString("tls/insecure-skip-verify-host"), "false");
  EXPECT_EQ(file->GetString("tls/insecure-skip-verify-peer"), "false");
  EXPECT_EQ(file->GetString("env/http-proxy"), "http://p:8080");
}

TEST_F(AgentFilesTest, MissingRegConfigIsAllDefaults) {
  const RegConfig config;
  EXPECT_FALSE(config.isCloud);
  EXPECT_TRUE(config.zmqGatewayAddresses.empty());
  // The joined text is empty only if all three members are empty.
  EXPECT_EQ(config.server + config.clientSecret + config.id, "");
}

TEST_F(AgentFilesTest, RegConfigReadsEveryKey) {
  home.Write("var/tolvyn/reg.yml",
             "registration:\n  iscloud: true\n  server: srv\n  clusterid: cl\n  tenantid: tn\n"
             "  zeromqgateway:\n    addresses: [a0, a1, a2]\n    publickey: gk\n"
             "  zeromqclient:\n    publickey: ck\n  deploymenttag: tag\n"
             "oauth:\n  idp: {addr: ia, name: in}\n  client: {id: cid, secret: cs}\nid: agent\n");
  const RegConfig config;
  EXPECT_TRUE(config.isCloud);
  EXPECT_EQ(config.zmqGatewayAddresses, (std::vector<std::string>{"a0", "a1", "a2"}));
  // The order here must match the expected list below. All values differ, so two swapped keys
  // would show up.
  const std::vector<std::string> texts = {config.server,        config.clusterId,          config.tenantId,
                                          config.zmqGatewayPublicKey, config.zmqClientPublicKey, config.deploymentTag,
                                          config.idpAddress,    config.idpName,            config.clientId,
                                          config.clientSecret,  config.id};
  EXPECT_EQ(texts, (std::vector<std::string>{"srv", "cl", "tn", "gk", "ck", "tag", "ia", "in", "cid", "cs", "agent"}));
}

TEST_F(AgentFilesTest, SavingAShorterAddressListReplacesTheWholeSequence) {
  home.Write("var/tolvyn/reg.yml", "registration:\n  zeromqgateway:\n    addresses: [a0, a1, a2]\nother: kept\n");
  RegConfig config;
  // Going from three elements to two matters: overwriting by index alone would leave a2 behind,
  // and the reread would give b0, b1, a2.
  config.zmqGatewayAddresses = {"b0", "b1"};
  config.clientSecret = "s3cret";
  SaveRegConfig(config);
  const RegConfig reread;
  EXPECT_EQ(reread.zmqGatewayAddresses, (std::vector<std::string>{"b0", "b1"}));
  EXPECT_EQ(reread.clientSecret, "s3cret");
  // RegConfig has to change the existing document rather than write a new one, or foreign keys
  // would be lost.
  EXPECT_EQ(ConfigParser::Open("reg")->GetString("other"), "kept");

  // With an empty list there is no element to write, so b0 and b1 go away only if the sequence
  // itself is replaced.
  config.zmqGatewayAddresses.clear();
  SaveRegConfig(config);
  EXPECT_TRUE(RegConfig().zmqGatewayAddresses.empty());
}

TEST_F(AgentFilesTest, LocationIsReadFromTheInfoFile) {
  // A missing file, a missing key and an empty value all give the same empty string, and none of
  // them raises.
  EXPECT_EQ(ReadAgentLocation(), "");
  home.Write("var/run/tolvyn/tolvyn.info", "other: x\n");
  EXPECT_EQ(ReadAgentLocation(), "");
  home.Write("var/run/tolvyn/tolvyn.info", "location: ''\n");
  EXPECT_EQ(ReadAgentLocation(), "");
  home.Write("var/run/tolvyn/tolvyn.info", "location: http://127.0.0.1:9000\n");
  EXPECT_EQ(ReadAgentLocation(), "http://127.0.0.1:9000");
}

}  // namespace
}  // namespace Tlv
