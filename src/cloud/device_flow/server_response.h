#pragma once

// The reply records of the device authorisation client and the helpers that
// read and log them.

#include <picojson.h>

#include <cstdint>
#include <string>

#include "net/http/http_types.h"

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
picojson::value ParseJsonOrNull(const std::string& text);

// For the log: the status and a line feed (left out for status 0), then the
// body, pretty-printed when it is JSON. Token members are masked.
std::string FormatServerResponse(const ServerResponse& response);

}  // namespace RegistrationRestApi
