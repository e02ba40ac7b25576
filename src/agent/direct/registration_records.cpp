/*
 * Builds the JSON that registers an agent and takes apart the reply. RegistrationBody leaves out
 * optional members that are empty. ParseRegistrationReply walks the nested objects and raises at
 * the first required member that is missing or of the wrong type, with the body hidden in the
 * message.
 */
#include "agent/direct/registration_records.h"

#include <picojson.h>

#include "agent/direct/direct_tokens.h"
#include "agent/direct/server_url.h"
#include "agent/errors/tlv_error.h"
#include "platform/system/hidden_value.h"

namespace Tlv {
namespace {

using Object = picojson::object;

// Build "7" and release "r1" give {"current":{"build":"7","release_id":"r1"}}, the shape used for
// both the core and the units.
picojson::value Version(const std::string& build, const std::string& releaseId) {
  Object current;
  current["build"] = picojson::value(build);
  current["release_id"] = picojson::value(releaseId);
  Object version;
  version["current"] = picojson::value(current);
  return picojson::value(version);
}

// For members the receiver should see as absent and not as empty text.
void PutIfSet(Object& object, const char* name, const std::string& value) {
  if (!value.empty()) object[name] = picojson::value(value);
}

// Raises the same code and message form as RequireString, for members that are objects or arrays.
[[noreturn]] void Missing(const std::string& failure) {
  throw TlvErrorException(kIncorrectResponse, failure + Platform::kHiddenValue + "'", "", "", 0);
}

// The result refers into the given object, so that object must outlive it; ParseRegistrationReply
// keeps reply alive for this reason.
const Object& RequireObject(const Object& object, const char* name, const std::string& failure) {
  const auto found = object.find(name);
  // Missing does not return, so the line below is reached only with an object found.
  if (found == object.end() || !found->second.is<Object>()) Missing(failure);
  return found->second.get<Object>();
}

std::string Text(const Object& object, const char* name, const std::string& failure, const std::string& body) {
  return RequireString(object, name, failure, body, true);
}

}  // namespace

std::string RegistrationBody(const AgentRegistrationData& data) {
  Object body;
  PutIfSet(body, "cluster_id", data.clusterId);
  body["core_version"] = Version(data.coreBuild, data.coreReleaseId);
  PutIfSet(body, "deployment_tag", data.deploymentTag);
  // The host name and id are written even when empty, unlike the members that go through PutIfSet.
  body["hostname"] = picojson::value(data.hostname);
  body["id"] = picojson::value(data.id);
  PutIfSet(body, "oauth_client_secret", data.oauthClientSecret);
  Object platform;
  platform["arch"] = picojson::value(data.platformArch);
  platform["family"] = picojson::value(data.platformFamily);
  platform["name"] = picojson::value(data.platformName);
  body["platform"] = picojson::value(platform);
  PutIfSet(body, "tenant_id", data.tenantId);
  // Without units the member is absent, not an empty array.
  if (!data.units.empty()) {
    picojson::array units;
    for (const AgentUnit& unit : data.units) {
      Object entry;
      entry["name"] = picojson::value(unit.name);
      entry["version"] = Version(unit.build, unit.releaseId);
      units.emplace_back(entry);
    }
    body["units"] = picojson::value(units);
  }
  PutIfSet(body, "zmq_agent_public_key", data.zmqAgentPublicKey);
  // picojson keeps object members in a std::map, so the output is sorted by key whatever the order
  // of the assignments above.
  return picojson::value(body).serialize();
}

RegistrationReply ParseRegistrationReply(const std::string& body) {
  const Object reply = ParseReplyObject(body, true);
  RegistrationReply result;
  // The order of these checks decides which member is named when several are missing: oauth,
  // tenant, registration_id, then idp.
  const Object& oauth = RequireObject(reply, "oauth", "can't find 'oauth' object in json '");
  result.clientId = Text(oauth, "client_id", "can't find 'client_id' field in 'oauth' json '", body);
  result.clientSecret = Text(oauth, "client_secret", "can't find 'client_secret' field in 'oauth' json '", body);
  const Object& tenant = RequireObject(reply, "tenant", "can't find 'tenant' object in json '");
  result.tenantId = Text(tenant, "id", "can't find 'id' field in 'tenant' json '", body);
  result.registrationId = Text(reply, "registration_id", "can't find 'registration_id' field in json '", body);
  const Object& idp = RequireObject(reply, "idp", "can't find 'idp' object in json '");
  result.idpAddress = NormalizeServerUrl(Text(idp, "address", "can't find 'address' field in 'idp' json '", body));
  result.idpName = Text(idp, "name", "can't find 'name' field in 'idp' json '", body);
  const auto gateway = reply.find("zmq_gateway");
  // The gateway is optional, and a value that is not an object, such as null, counts as absent.
  // Once it is an object, both its addresses and its public key are required.
  if (gateway != reply.end() && gateway->second.is<Object>()) {
    const Object& members = gateway->second.get<Object>();
    const auto addresses = members.find("addresses");
    if (addresses == members.end() || !addresses->second.is<picojson::array>()) {
      Missing("can't find 'addresses' array in 'zmq_gateway' json '");
    }
    for (const picojson::value& address : addresses->second.get<picojson::array>()) {
      // Entries that are not text are skipped without an error: ["a", 5, "b"] yields "a" and "b".
      if (address.is<std::string>()) result.zmqGatewayAddresses.push_back(address.get<std::string>());
    }
    result.zmqGatewayPublicKey =
        Text(members, "public_key", "can't find 'public_key' field in 'zmq_gateway' json '", body);
  }
  return result;
}

}  // namespace Tlv
