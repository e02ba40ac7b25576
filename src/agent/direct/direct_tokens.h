#pragma once
#include <picojson.h>

#include <optional>
#include <string>

#include "agent/records/http_request.h"
#include "agent/transfer/direct_connection.h"

// The token requests of the direct client and the checks of the cloud's
// replies. Token replies carry secrets: their bodies never reach a log or
// an error text.
namespace Tlv {

// Raises the code of a status other than 2xx with the body (or "*****"
// with hideBody) as message and the status kept.
void CheckResponseStatus(const tlv_http_response_t& reply, bool hideBody);

// The body as a JSON object, else code 4 "can't parse json '<body>': ...".
picojson::object ParseReplyObject(const std::string& body, bool hideBody);
// The member's text, else code 4 with failure + body + "'".
std::string RequireString(const picojson::object& object, const char* name, const std::string& failure,
                          const std::string& body, bool hideBody);

// token_type + " " + access_token of a token reply.
std::string ParseTokenReply(const std::string& body);

// POST base + "/idp/token" with the client-credentials grant; sent once.
std::string RequestClientCredentialsToken(DirectConnection& connection, const std::string& base,
                                          const std::string& clientId, const std::string& clientSecret,
                                          const std::string& scope);

// "bearer " + the given token; without one, POST of the password grant to
// "/api/2/idp/token" (cloud) or "/idp/token", sent once.
std::string RequestPasswordToken(DirectConnection& connection, const std::string& base, bool cloud,
                                 const std::string& login, const std::string& password,
                                 const std::optional<std::string>& token, const char* origin);

}  // namespace Tlv
