#pragma once
#include <string>
#include <vector>

// The agent's registration record ("reg"), read and written in field order.
namespace Tlv {

struct RegConfig {
  bool isCloud = false;                          // "registration/iscloud"
  std::string server;                            // "registration/server"
  std::string clusterId;                         // "registration/clusterid"
  std::string tenantId;                          // "registration/tenantid"
  std::vector<std::string> zmqGatewayAddresses;  // "registration/zeromqgateway/addresses[N]"
  std::string zmqGatewayPublicKey;               // "registration/zeromqgateway/publickey"
  std::string zmqClientPublicKey;                // "registration/zeromqclient/publickey"
  std::string deploymentTag;                     // "registration/deploymenttag"
  std::string idpAddress;                        // "oauth/idp/addr"
  std::string idpName;                           // "oauth/idp/name"
  std::string clientId;                          // "oauth/client/id"
  std::string clientSecret;                      // "oauth/client/secret"
  std::string id;                                // "id"

  // Defaults, then the file (ReadRegConfig).
  RegConfig();
};

// A missing or empty file keeps the defaults.
void ReadRegConfig(RegConfig& config);
// Writes every field; the address list replaces the whole sequence.
void SaveRegConfig(const RegConfig& config);

}  // namespace Tlv
