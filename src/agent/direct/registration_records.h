#pragma once
#include <string>
#include <vector>

// What the direct client sends to the agent manager to register the agent
// and what its reply yields.
namespace Tlv {

struct AgentUnit {
  std::string name;
  std::string releaseId;
  std::string build;
};

struct AgentRegistrationData {
  std::string id;
  std::string clusterId;
  std::string hostname;
  std::string coreReleaseId;
  std::string coreBuild;
  std::vector<AgentUnit> units;
  std::string tenantId;
  std::string platformFamily;
  std::string platformArch;
  std::string platformName;
  std::string deploymentTag;
  std::string zmqAgentPublicKey;
  std::string oauthClientSecret;
};

struct RegistrationReply {
  std::string clientId;
  std::string clientSecret;
  std::string tenantId;
  std::string registrationId;
  std::string idpAddress;  // normalised
  std::string idpName;
  std::vector<std::string> zmqGatewayAddresses;
  std::string zmqGatewayPublicKey;
};

// Compact JSON, members in key order; optional texts only when not empty.
std::string RegistrationBody(const AgentRegistrationData& data);

// Raises code 4 naming the missing member; the body (it holds the client
// secret) shows as "*****".
RegistrationReply ParseRegistrationReply(const std::string& body);

}  // namespace Tlv
