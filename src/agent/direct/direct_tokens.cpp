/*
 * Requests access tokens with form-encoded POSTs and turns the JSON replies into an authorization
 * text. Both request functions build a form and hand it to PostForToken, which checks the status
 * before parsing. The checking helpers raise TlvErrorException, and hideBody decides whether the
 * reply may appear in its message.
 */
#include "agent/direct/direct_tokens.h"

#include <utility>
#include <vector>

#include "agent/errors/tlv_error.h"
#include "agent/text/text_helpers.h"
#include "platform/system/hidden_value.h"

namespace Tlv {
namespace {

constexpr char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded";

std::string Shown(const std::string& body, bool hideBody) { return hideBody ? Platform::kHiddenValue : body; }

// picojson's text quotes the input after "near:"; a hidden body keeps it out.
std::string ParserText(const std::string& error, bool hideBody) {
  if (!hideBody) return error;
  return error.substr(0, error.find(" near:"));
}

// Only values are escaped, so names must already be fit for a form. The fields a=1 and b=x&y
// become "a=1&b=x%26y".
std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += name + "=" + EscapeUrlComponent(value);
  }
  return body;
}

std::string PostForToken(DirectConnection& connection, const std::string& url, std::vector<std::string> headers,
                         const std::string& body) {
  const tlv_http_response_t reply = connection.Perform("POST", url, headers, body);
  // Comes before parsing, so an error page is reported under its HTTP status and not as bad JSON.
  CheckResponseStatus(reply, true);
  return ParseTokenReply(reply.body);
}

}  // namespace

void CheckResponseStatus(const tlv_http_response_t& reply, bool hideBody) {
  const int code = HttpStatusToCode(reply.status);
  if (code != kNoError) throw TlvErrorException(code, Shown(reply.body, hideBody), "", "", reply.status);
}

picojson::object ParseReplyObject(const std::string& body, bool hideBody) {
  picojson::value value;
  const std::string error = picojson::parse(value, body);
  // Valid JSON that is not an object, such as an array, is refused too; error is then empty and
  // the message ends after the colon.
  if (!error.empty() || !value.is<picojson::object>()) {
    throw TlvErrorException(kIncorrectResponse,
                            "can't parse json '" + Shown(body, hideBody) + "': " + ParserText(error, hideBody), "",
                            "", 0);
  }
  return value.get<picojson::object>();
}

std::string RequireString(const picojson::object& object, const char* name, const std::string& failure,
                          const std::string& body, bool hideBody) {
  const auto found = object.find(name);
  if (found == object.end() || !found->second.is<std::string>()) {
    // The failure text has to end with an opening quote, which is closed here: "can't find
    // 'token_type' field in json '*****'".
    throw TlvErrorException(kIncorrectResponse, failure + Shown(body, hideBody) + "'", "", "", 0);
  }
  return found->second.get<std::string>();
}

std::string ParseTokenReply(const std::string& body) {
  const picojson::object reply = ParseReplyObject(body, true);
  const std::string type = RequireString(reply, "token_type", "can't find 'token_type' field in json '", body, true);
  // The type is used as the server spelled it: "Bearer" and "abc" give "Bearer abc".
  return type + " " + RequireString(reply, "access_token", "can't find 'access_token' field in json '", body, true);
}

std::string RequestClientCredentialsToken(DirectConnection& connection, const std::string& base,
                                          const std::string& clientId, const std::string& clientSecret,
                                          const std::string& scope) {
  std::vector<std::pair<std::string, std::string>> fields = {
      {"grant_type", "client_credentials"}, {"client_id", clientId}, {"client_secret", clientSecret}};
  // An empty scope is left out altogether and not sent as "scope=".
  if (!scope.empty()) fields.emplace_back("scope", scope);
  return PostForToken(connection, JoinUrl(base, "/idp/token"), {kFormContentType}, FormBody(fields));
}

std::string RequestPasswordToken(DirectConnection& connection, const std::string& base, bool cloud,
                                 const std::string& login, const std::string& password,
                                 const std::optional<std::string>& token, const char* origin) {
  // A given token is taken unchecked and no request is made; login, password and origin then play
  // no part.
  if (token) return "bearer " + *token;
  std::vector<std::string> headers = {kFormContentType};
  // A null origin means no Origin header.
  if (origin != nullptr) headers.push_back(std::string("Origin: ") + origin);
  const std::string body = FormBody({{"grant_type", "password"}, {"username", login}, {"password", password}});
  return PostForToken(connection, JoinUrl(base, cloud ? "/api/2/idp/token" : "/idp/token"), headers, body);
}

}  // namespace Tlv
