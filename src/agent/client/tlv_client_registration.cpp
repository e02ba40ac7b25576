/*
 * Registers the agent with a server, removes that registration and reads back what the service
 * reports about it. The register variants differ in the authorization text they build and hand to
 * Register, and the unregister variants do the same with Unregister. Replies about the
 * registration pass through ParseRegistration, which decides what counts as well formed. The
 * getters keep nothing between calls: they ask through ReadRegistration or ReadGateway again, so
 * two getters in a row may describe different states.
 */
#include "agent/client/tlv_client.h"
#include "agent/errors/tlv_log.h"
#include "agent/requests/json_reply.h"
#include "agent/requests/standard_requests.h"

namespace Tlv {
namespace {

constexpr char kRegistrationPath[] = "/api/agent/v1/registration";

// Building a std::string from a null pointer is undefined, so null becomes empty text here.
std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Null params give an empty object and skip the server check. Otherwise server is required,
// clusterId and tenantId are sent even when null (as empty text), and the members tested below are
// left out when null.
picojson::object RegistrationBody(const tlv_registration_params_t* params) {
  picojson::object body;
  if (params == nullptr) return body;
  if (params->server == nullptr) throw TlvErrorException(kNullArgument, "", "", "", 0);
  body["server"] = picojson::value(params->server);
  // The sense is inverted: onPremises 0 sends cloud true, and 1 sends cloud false.
  body["cloud"] = picojson::value(params->onPremises == 0);
  body["clusterId"] = picojson::value(TextOrEmpty(params->clusterId));
  body["tenantId"] = picojson::value(TextOrEmpty(params->tenantId));
  body["clean"] = picojson::value(params->clean != 0);
  if (params->deploymentTag != nullptr) body["deploymentTag"] = picojson::value(params->deploymentTag);
  if (params->oauthClientSecret != nullptr) body["oauthClientSecret"] = picojson::value(params->oauthClientSecret);
  if (params->origin != nullptr) body["origin"] = picojson::value(params->origin);
  if (params->zmqClientPublicKey != nullptr) {
    picojson::object zmqClient;
    zmqClient["publicKey"] = picojson::value(params->zmqClientPublicKey);
    body["zmqClient"] = picojson::value(zmqClient);
  }
  return body;
}

}  // namespace

void TlvClient::Register(const std::string& forwarded, const tlv_registration_params_t* params) {
  // Built before the request, so a missing server raises before anything is sent.
  const picojson::object body = RegistrationBody(params);
  const std::string reply = PerformForBody(
      [&] {
        // Made inside the callable, so a request that is built again reads the bearer from
        // GetToken again.
        tlv_http_request_t request = MakeRequest("PUT", kRegistrationPath);
        AddBearer(request, GetToken());
        AddForwardedAuthorization(request, forwarded);
        SetJsonBody(request, body);
        return request;
      },
      true);
  // The parsed result is dropped. The call is there to raise kIncorrectResponse when the reply
  // lacks the expected members.
  ParseRegistration(reply);
}

void TlvClient::RegisterWithPassword(const std::string& userName, const std::string& password,
                                     const tlv_registration_params_t* params) {
  Register(BasicValue(userName, password), params);
}

void TlvClient::RegisterWithToken(const std::string& token, const tlv_registration_params_t* params) {
  Register("Bearer " + token, params);
}

// The forwarded text is the scheme name followed by a JSON object, for example RefreshToken
// {"clientId":"a","refreshToken":"b","serverUrl":"c"}. A null or empty userId is left out.
void TlvClient::RegisterWithRefreshToken(const std::string& refreshToken, const std::string& clientId,
                                         const char* userId, const std::string& serverAddress,
                                         const tlv_registration_params_t* params) {
  picojson::object forwarded;
  forwarded["clientId"] = picojson::value(clientId);
  forwarded["refreshToken"] = picojson::value(refreshToken);
  forwarded["serverUrl"] = picojson::value(serverAddress);
  if (userId != nullptr && userId[0] != '\0') forwarded["userId"] = picojson::value(userId);
  Register("RefreshToken " + picojson::value(forwarded).serialize(), params);
}

// Null params make the JSON body an empty object, so no server name is needed on this path.
void TlvClient::RegisterPlain() { Register("", nullptr); }

TlvClient::Registration TlvClient::ParseRegistration(const std::string& body) {
  const picojson::value reply = ParseJsonReply(body, true);
  // A reference into reply, as are the iterators below, so reply must outlive them.
  const picojson::object& members = reply.get<picojson::object>();
  const auto cloud = members.find("cloud");
  const auto server = members.find("server");
  const auto tenant = members.find("tenantId");
  // The end tests come first because || stops at the first true one; an end iterator must not be
  // dereferenced. A missing clusterId is accepted, unlike these three.
  if (cloud == members.end() || server == members.end() || tenant == members.end() || !cloud->second.is<bool>() ||
      !server->second.is<std::string>() || !tenant->second.is<std::string>()) {
    TlvLog(kLogErr, "registration response malformed '" + LoggedBody(body, true));
    throw TlvErrorException(kIncorrectResponse, "", "", "", 0);
  }
  // The values are matched by position, so swapping the text members of Registration would mix
  // them up without a compile error.
  return {cloud->second.get<bool>(), server->second.get<std::string>(), tenant->second.get<std::string>(),
          StringMemberOrEmpty(reply, "clusterId")};
}

TlvClient::Registration TlvClient::ReadRegistration() { return ParseRegistration(GetWithBearer(kRegistrationPath, true)); }

// An empty server text means not registered. A reply without the server member raises instead of
// answering false.
bool TlvClient::IsRegistered() { return !ReadRegistration().server.empty(); }

bool TlvClient::IsCloudRegistration() { return ReadRegistration().cloud; }

void TlvClient::GetRegistrationServer(char* buffer, std::size_t size, std::size_t* needed) {
  CopyOut(ReadRegistration().server, buffer, size, needed);
}

void TlvClient::GetClusterId(char* buffer, std::size_t size, std::size_t* needed) {
  CopyOut(ReadRegistration().clusterId, buffer, size, needed);
}

void TlvClient::GetTenantId(char* buffer, std::size_t size, std::size_t* needed) {
  CopyOut(ReadRegistration().tenantId, buffer, size, needed);
}

TlvClient::Gateway TlvClient::ReadGateway() {
  const std::string body = GetWithBearer("/api/agent/v1/registration/zmq", false);
  Gateway gateway;
  // An empty body or a JSON null answers a default Gateway and is not treated as an error.
  if (body.empty() || body == "null") return gateway;
  const picojson::value reply = ParseObjectReply(body);
  const picojson::object& members = reply.get<picojson::object>();
  const auto addresses = members.find("addresses");
  if (addresses != members.end() && addresses->second.is<picojson::array>()) {
    for (const picojson::value& address : addresses->second.get<picojson::array>()) {
      // The first text element wins and others are passed over: [5, "a", "b"] gives "a".
      if (!address.is<std::string>()) continue;
      gateway.address = address.get<std::string>();
      break;
    }
  }
  gateway.publicKey = StringMemberOrEmpty(reply, "publicKey");
  return gateway;
}

void TlvClient::GetZmqAddress(char* buffer, std::size_t size, std::size_t* needed) {
  CopyOut(ReadGateway().address, buffer, size, needed);
}

void TlvClient::GetZmqPublicKey(char* buffer, std::size_t size, std::size_t* needed) {
  CopyOut(ReadGateway().publicKey, buffer, size, needed);
}

void TlvClient::Unregister(const std::string& forwarded, bool force) {
  PerformForBody([&] {
    // The std::string is needed because a char array and a literal cannot be joined with +. With
    // force set the path ends in ?force=true.
    tlv_http_request_t request = MakeRequest("DELETE", std::string(kRegistrationPath) + "?force=" + (force ? "true" : "false"));
    AddBearer(request, GetToken());
    AddForwardedAuthorization(request, forwarded);
    return request;
  });
}

void TlvClient::UnregisterWithPassword(const std::string& userName, const std::string& password, bool force) {
  Unregister(BasicValue(userName, password), force);
}

void TlvClient::UnregisterWithToken(const std::string& token, bool force) { Unregister("Bearer " + token, force); }

void TlvClient::UnregisterPlain(bool force) { Unregister("", force); }

}  // namespace Tlv
