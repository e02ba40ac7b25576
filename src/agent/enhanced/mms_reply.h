#pragma once
#include <picojson.h>

#include <optional>
#include <string>

#include "core/error/error.h"

// Reading the management service's JSON replies with the conversions its
// clients expect: booleans from booleans, numbers and null; texts from
// texts, numbers, booleans and null.
namespace EnhancedSecurity {

// An empty body is null; a body that is not JSON throws kJsonReadError.
picojson::value ParseMmsReply(const std::string& body);
std::optional<bool> AsBool(const picojson::value& value);
std::optional<std::string> AsText(const picojson::value& value);

// The client's errors with the fields "request", "code" and "response".
Common::Error MmsError(std::uint32_t code, const std::wstring& text, const std::string& path, std::int32_t status,
                       const std::string& body);

}  // namespace EnhancedSecurity
