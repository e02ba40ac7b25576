#pragma once
#include <picojson.h>

#include <cstddef>
#include <string>

#include "agent/errors/tlv_error.h"

// Reading the JSON replies of the agent-core service and handing texts out.
// The agent-core client library reads every reply with picojson; the REST
// clients outside it read with jsoncpp (net/json/rest_json.h).
namespace Tlv {

// The body parsed as a JSON object. False when it is not one, with picojson's
// text in `error` (empty for a valid value that is not an object); with
// `hidden` the part of that text that quotes the body (from " near:") is left
// out, so that a secret reply reaches no log or error text.
bool ReadObject(const std::string& body, picojson::value& out, std::string& error, bool hidden = false);

// The parsed body, always an object; anything else is logged and raises
// code 4 with empty texts (the detail is only in the log).
// With `hidden` the log shows "*****" for the body (replies with secrets).
picojson::value ParseJsonReply(const std::string& body, bool hidden = false);

// The same for the replies whose failure reads "can't parse json '".
picojson::value ParseObjectReply(const std::string& body, bool hidden = false);

// What a log line shows of a reply body.
std::string LoggedBody(const std::string& body, bool hidden);

// The text of a JSON string; empty for any other kind.
std::string GetStringOrEmpty(const picojson::value& value);

// The member's text when the value is an object holding a string there.
std::string StringMemberOrEmpty(const picojson::value& object, const char* name);

// Sets needed to length + 1; a smaller buffer raises code 11 and stays
// untouched, else receives the text and a zero byte.
void CopyOut(const std::string& text, char* buffer, std::size_t size, std::size_t* needed);

}  // namespace Tlv
