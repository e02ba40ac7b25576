/*
 * Status, identity, environment and proxy calls of the local service's agent API. They send
 * through PerformForBody, so they share its retry loop, and build the request in a lambda so that
 * a retry reads the current token. Replies are parsed with picojson and checked before use:
 * missing status or id members raise an error, while missing environment or proxy values are left
 * empty. The two environment reads go out without a bearer token; the other calls here add one.
 */
#include "agent/client/tlv_client.h"
#include "agent/errors/tlv_log.h"
#include "agent/requests/json_reply.h"
#include "agent/requests/standard_requests.h"
#include "agent/text/text_helpers.h"
#include "agent/transfer/library_settings.h"

namespace Tlv {
namespace {

constexpr char kStatusPath[] = "/api/agent/v1/status";

// Matches exactly these two bodies; anything else, even "null" with a space around it, goes on to
// the parser.
bool IsEmptyReply(const std::string& body) { return body.empty() || body == "null"; }

// The value must be a JSON object, since picojson's get throws on another type. The returned
// pointer refers into that object, so the parsed reply has to outlive it; null means the name is
// absent.
const picojson::value* Member(const picojson::value& object, const char* name) {
  const picojson::object& members = object.get<picojson::object>();
  const auto found = members.find(name);
  return found == members.end() ? nullptr : &found->second;
}

}  // namespace

std::string TlvClient::GetWithBearer(const std::string& path, bool hideReply) {
  return PerformForBody(
      [&] {
        tlv_http_request_t request = MakeRequest("GET", path);
        AddBearer(request, GetToken());
        return request;
      },
      hideReply);
}

// The body is dropped: returning without an exception is the whole answer.
void TlvClient::CheckStatus() { GetWithBearer(kStatusPath, false); }

AgentStatus TlvClient::GetStatus() {
  const std::string body = GetWithBearer(kStatusPath, false);
  const picojson::value reply = ParseJsonReply(body);
  const picojson::value* upstream = Member(reply, "upstream");
  // No upstream object means not registered rather than malformed. For example, {"upstream": null}
  // raises kNotRegistered, while {"upstream": {"online": true}} gets past this test and fails
  // below as kIncorrectResponse, because "connected" is missing.
  if (upstream == nullptr || !upstream->is<picojson::object>()) {
    TlvLog(kLogErr, "upstream is not available: '" + body);
    throw TlvErrorException(kNotRegistered, "tolvyn is not registered", "", "", 0);
  }
  const picojson::value* online = Member(*upstream, "online");
  const picojson::value* connected = Member(*upstream, "connected");
  if (online == nullptr || connected == nullptr || !online->is<bool>() || !connected->is<bool>()) {
    TlvLog(kLogErr, "status response is malformed: '" + body);
    throw TlvErrorException(kIncorrectResponse, "", "", "", 0);
  }
  return {online->get<bool>(), connected->get<bool>()};
}

void TlvClient::SetUnitLocation(std::uint16_t port) {
  picojson::object body;
  body["location"] = picojson::value("http://localhost:" + std::to_string(port));
  const std::string text = picojson::value(body).serialize();
  PerformForBody([&] {
    // The unit name is the caller's text: encoded, it stays one path segment.
    tlv_http_request_t request = MakeRequest("PUT", "/api/agent/v1/units/" + EscapeUrlComponent(GetUnitName()));
    AddBearer(request, GetToken());
    request.body = text;
    return request;
  });
}

void TlvClient::GetId(char* buffer, std::size_t size, std::size_t* needed) {
  const std::string body = GetWithBearer("/api/agent/v1/id", false);
  const picojson::value reply = ParseObjectReply(body);
  const picojson::value* id = Member(reply, "id");
  // The id must be a JSON string; a numeric id is refused, not converted.
  if (id == nullptr || !id->is<std::string>()) {
    TlvLog(kLogErr, "can't parse json '" + body);
    throw TlvErrorException(kIncorrectResponse, "", "", "", 0);
  }
  CopyOut(id->get<std::string>(), buffer, size, needed);
}

AgentEnvironment TlvClient::GetEnvironment(const std::string& unitName) {
  const std::string body =
      PerformForBody([&] { return MakeRequest("GET", "/api/agent/v1/env?unit=" + EscapeUrlComponent(unitName)); });
  AgentEnvironment environment;
  // An empty or null reply is a valid answer and yields a default environment instead of a parse
  // error.
  if (IsEmptyReply(body)) return environment;
  const picojson::value reply = ParseObjectReply(body);
  environment.workingDirectory = StringMemberOrEmpty(reply, "workingDirectory");
  environment.libraryDirectory = StringMemberOrEmpty(reply, "libraryDirectory");
  environment.logDirectory = StringMemberOrEmpty(reply, "logDirectory");
  environment.tempDirectory = StringMemberOrEmpty(reply, "tempDirectory");
  environment.configDirectory = StringMemberOrEmpty(reply, "configDirectory");
  return environment;
}

ProxySettings TlvClient::GetProxy() {
  // Reads the same resource as GetEnvironment but names no unit, and uses just the "proxy" member
  // of the reply.
  const std::string body = PerformForBody([] { return MakeRequest("GET", "/api/agent/v1/env"); });
  ProxySettings settings;
  if (IsEmptyReply(body)) return settings;
  const picojson::value reply = ParseObjectReply(body);
  const picojson::value* proxy = Member(reply, "proxy");
  // Without a "proxy" member the default settings are returned, so a caller cannot tell this case
  // from an empty reply.
  if (proxy == nullptr) return settings;
  settings.http = StringMemberOrEmpty(*proxy, "http");
  settings.https = StringMemberOrEmpty(*proxy, "https");
  settings.noProxy = StringMemberOrEmpty(*proxy, "noProxy");
  return settings;
}

void TlvClient::SetProxy(const ProxySettings* settings) {
  picojson::object body;
  // Null settings send an empty JSON object, whereas settings with empty strings send all three
  // members with empty values.
  if (settings != nullptr) {
    body["http"] = picojson::value(settings->http);
    body["https"] = picojson::value(settings->https);
    body["noProxy"] = picojson::value(settings->noProxy);
  }
  PerformForBody([&] {
    tlv_http_request_t request = MakeRequest("POST", "/api/agent/v1/env/proxy");
    AddBearer(request, GetToken());
    SetJsonBody(request, body);
    return request;
  });
}

}  // namespace Tlv
