/*
 * Moves the registration record between RegConfig and the "reg" file. Reading and saving share one
 * path table for the trailing text fields, so the two directions cannot drift apart. The address
 * list is handled separately, one indexed path for each element.
 */
#include "agent/config/reg_config.h"

#include "agent/config/config_parser.h"

namespace Tlv {
namespace {

constexpr char kAddresses[] = "registration/zeromqgateway/addresses";

// Index 2 gives "registration/zeromqgateway/addresses[2]".
std::string AddressPath(std::size_t index) { return std::string(kAddresses) + "[" + std::to_string(index) + "]"; }

// The text fields after the address list, in file order.
struct TextField {
  const char* path;
  // A pointer to member, so one loop can read or write a different RegConfig field for each row.
  std::string RegConfig::*field;
};
constexpr TextField kTrailingTexts[] = {
    {"registration/zeromqgateway/publickey", &RegConfig::zmqGatewayPublicKey},
    {"registration/zeromqclient/publickey", &RegConfig::zmqClientPublicKey},
    {"registration/deploymenttag", &RegConfig::deploymentTag},
    {"oauth/idp/addr", &RegConfig::idpAddress},
    {"oauth/idp/name", &RegConfig::idpName},
    {"oauth/client/id", &RegConfig::clientId},
    {"oauth/client/secret", &RegConfig::clientSecret},
    {"id", &RegConfig::id},
};

}  // namespace

// Constructing a RegConfig therefore reads the file.
RegConfig::RegConfig() { ReadRegConfig(*this); }

void ReadRegConfig(RegConfig& config) {
  const auto file = ConfigParser::Open("reg");
  // Leaves before the first assignment, so config keeps whatever it held.
  if (file->IsEmpty()) return;
  config.isCloud = file->GetBool("registration/iscloud", false);
  config.server = file->GetString("registration/server", "");
  config.clusterId = file->GetString("registration/clusterid", "");
  config.tenantId = file->GetString("registration/tenantid", "");
  config.zmqGatewayAddresses.clear();
  // No count is read: GetString without a default raises at the first index it cannot deliver, and
  // that ends the list. With elements 0, 1 and 3 present, only 0 and 1 are taken.
  for (std::size_t index = 0;; ++index) {
    try {
      config.zmqGatewayAddresses.push_back(file->GetString(AddressPath(index)));
    } catch (const ConfigParserException&) {
      break;
    }
  }
  // Absent keys become empty text here, replacing earlier values.
  for (const TextField& text : kTrailingTexts) config.*text.field = file->GetString(text.path, "");
}

void SaveRegConfig(const RegConfig& config) {
  const auto file = ConfigParser::Open("reg");
  file->SetBool("registration/iscloud", config.isCloud);
  file->SetString("registration/server", config.server);
  file->SetString("registration/clusterid", config.clusterId);
  file->SetString("registration/tenantid", config.tenantId);
  // A shorter list must not leave the old list's tail behind.
  file->Remove(kAddresses);
  for (std::size_t index = 0; index < config.zmqGatewayAddresses.size(); ++index) {
    file->SetString(AddressPath(index), config.zmqGatewayAddresses[index]);
  }
  for (const TextField& text : kTrailingTexts) file->SetString(text.path, config.*text.field);
  file->Save();
}

}  // namespace Tlv
