#pragma once
#include <picojson.h>

#include <string>

#include "agent/records/http_request.h"

// The requests the library builds itself: standard headers and bodies.
namespace Tlv {

tlv_http_request_t MakeRequest(const std::string& method, const std::string& path);
// "Authorization: Bearer " + token.
void AddBearer(tlv_http_request_t& request, const std::string& token);
// "X-Forward-Authorization: " + value; nothing for an empty value.
void AddForwardedAuthorization(tlv_http_request_t& request, const std::string& value);
// "Basic " + base64(user name + ":" + password).
std::string BasicValue(const std::string& userName, const std::string& password);
// The object serialised compactly (members in key order), then
// "Content-Length: N" and an empty "Expect:" so no Expect is sent.
void SetJsonBody(tlv_http_request_t& request, const picojson::object& body);
// An application/x-www-form-urlencoded body of the pairs, values encoded.
void SetFormBody(tlv_http_request_t& request, const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace Tlv
