/*
 * Turns the JSON body of a failed request into error texts, leaving a text empty when the body
 * does not supply it as a string.
 */
#include "agent/transfer/error_reply.h"

#include "agent/errors/tlv_log.h"
#include "agent/requests/json_reply.h"

namespace Tlv {

ErrorReply ParseErrorReply(const std::string& body) {
  ErrorReply reply;
  if (body.empty()) return reply;
  picojson::value value;
  std::string error;
  if (!ReadObject(body, value, error)) {
    TlvLog(kLogErr, "can't parse json '" + body + "': " + error);
    return reply;
  }
  // ReadObject has accepted the value as an object here, which picojson's get(key) below requires.
  reply.domain = StringMemberOrEmpty(value, "domain");
  reply.code = StringMemberOrEmpty(value, "code");
  reply.error = StringMemberOrEmpty(value, "error");
  reply.errorDescription = StringMemberOrEmpty(value, "error_description");
  // Empty unless "debug" is an object holding the string "msg".
  reply.debugMessage = StringMemberOrEmpty(value.get("debug"), "msg");
  return reply;
}

}  // namespace Tlv
