/*
 * Builds requests step by step: MakeRequest sets method and path, and the other helpers add
 * headers or a body to the same request.
 */
#include "agent/requests/standard_requests.h"

#include "agent/text/text_helpers.h"
#include "core/strings/base64.h"

namespace Tlv {

tlv_http_request_t MakeRequest(const std::string& method, const std::string& path) {
  tlv_http_request_t request;
  request.method = method;
  request.path = path;
  return request;
}

void AddBearer(tlv_http_request_t& request, const std::string& token) {
  AddHeader(request, "Authorization", "Bearer " + token);
}

void AddForwardedAuthorization(tlv_http_request_t& request, const std::string& value) {
  if (!value.empty()) AddHeader(request, "X-Forward-Authorization", value);
}

// User "a" with password "b" gives "Basic YTpi". Receivers split at the first colon, so a user
// name must not contain one.
std::string BasicValue(const std::string& userName, const std::string& password) {
  const std::string pair = userName + ":" + password;
  return "Basic " + Common::EncodeBase64(pair.data(), pair.size());
}

void SetJsonBody(tlv_http_request_t& request, const picojson::object& body) {
  request.body = picojson::value(body).serialize();
  // The length counts the bytes of the serialised text, so the body must not change after this
  // call.
  AddHeader(request, "Content-Length", std::to_string(request.body.size()));
  request.headers.push_back("Expect:");
}

// Only values are encoded, so names must already be fit for a form. It replaces the body and adds
// no header.
void SetFormBody(tlv_http_request_t& request, const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += "&";
    // Secrets and scopes may hold "&" or "=": encoded, they stay one value.
    body += name + "=" + EscapeUrlComponent(value);
  }
  request.body = body;
}

}  // namespace Tlv
