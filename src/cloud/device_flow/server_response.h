#pragma once

// The reply records of the device authorisation client and the helpers that
// read and log them.

#include <cstdint>
#include <string>

#include "net/http/http_types.h"
#include "net/json/rest_json.h"

namespace RegistrationRestApi {

struct ServerResponse {
  std::int32_t status = 0;
  std::string body;
};

ServerResponse ToServerResponse(const Http::TransportResult& result);

// "status;body" as the registration tool writes it; without ";" status 0 and
// the whole text.
ServerResponse ParseRawResponse(const std::string& text);

// Null for an empty text or one that is not JSON.
Json::Value ParseJsonOrNull(const std::string& text);

// For the log: the status and a line feed (left out for status 0), then the
// body: a body that is a non-null JSON value in jsoncpp's styled form with
// three blanks (RestJson::Styled), token members masked; any other as it is.
std::string FormatServerResponse(const ServerResponse& response);

}  // namespace RegistrationRestApi
