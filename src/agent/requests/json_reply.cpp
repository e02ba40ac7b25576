/*
 * Parses reply bodies into picojson objects, reads string members leniently and copies texts into
 * caller buffers. Parsing raises on a bad body, while the string readers turn absent or wrongly
 * typed values into empty text.
 */
#include "agent/requests/json_reply.h"

#include <cstring>

#include "agent/errors/tlv_log.h"
#include "platform/system/hidden_value.h"

namespace Tlv {

namespace {

picojson::value ParseObject(const std::string& body, bool hidden, const char* failureText) {
  picojson::value value;
  const std::string error = picojson::parse(value, body);
  // Both tests are needed: "[1]" parses without an error but is no object, so it fails here and
  // its log line ends with an empty error text.
  if (error.empty() && value.is<picojson::object>()) return value;
  TlvLog(kLogErr, failureText + LoggedBody(body, hidden) + "': " + error);
  throw TlvErrorException(kIncorrectResponse, "", "", "", 0);
}

}  // namespace

std::string LoggedBody(const std::string& body, bool hidden) { return hidden ? Platform::kHiddenValue : body; }

picojson::value ParseJsonReply(const std::string& body, bool hidden) {
  return ParseObject(body, hidden, "can't parse the response '");
}

picojson::value ParseObjectReply(const std::string& body, bool hidden) {
  return ParseObject(body, hidden, "can't parse json '");
}

std::string GetStringOrEmpty(const picojson::value& value) {
  return value.is<std::string>() ? value.get<std::string>() : std::string();
}

std::string StringMemberOrEmpty(const picojson::value& object, const char* name) {
  // picojson's get raises on a value of another kind, so the kind is tested first.
  if (!object.is<picojson::object>()) return {};
  const picojson::object& members = object.get<picojson::object>();
  const auto found = members.find(name);
  return found == members.end() ? std::string() : GetStringOrEmpty(found->second);
}

// The size is stored before the check, so a caller can learn it from a failed call and try again:
// "abc" needs 4, and a buffer of 3 raises with needed already set to 4.
void CopyOut(const std::string& text, char* buffer, std::size_t size, std::size_t* needed) {
  *needed = text.size() + 1;
  if (size < text.size() + 1) throw TlvErrorException(kBufferTooSmall, "", "", "", 0);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

}  // namespace Tlv
