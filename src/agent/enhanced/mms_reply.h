#pragma once
#include <string>

#include "core/error/error.h"
#include "net/json/rest_json.h"

// Reading the management service's JSON replies, read with
// jsoncpp (net/json/rest_json.h) like the cloud's, not with the agent-core library's picojson.
namespace EnhancedSecurity {

// An empty body is null; a body that is not JSON throws 0xAC0004
// (kJsonReadError) with the reader's messages.
Json::Value ParseMmsReply(const std::string& body);

// The client's errors with the fields "request", "code" and "response".
Common::Error MmsError(std::uint32_t code, const std::wstring& text, const std::string& path, std::int32_t status,
                       const std::string& body);

}  // namespace EnhancedSecurity
