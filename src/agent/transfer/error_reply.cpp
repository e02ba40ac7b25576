#include "agent/transfer/error_reply.h"

#include <picojson.h>

#include "agent/errors/tlv_log.h"

namespace Tlv {
namespace {

std::string StringMember(const picojson::object& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->second.is<std::string>()) return {};
  return found->second.get<std::string>();
}

}  // namespace

ErrorReply ParseErrorReply(const std::string& body) {
  ErrorReply reply;
  if (body.empty()) return reply;
  picojson::value value;
  const std::string error = picojson::parse(value, body);
  if (!error.empty() || !value.is<picojson::object>()) {
    TlvLog(kLogErr, "can't parse json '" + body + "': " + error);
    return reply;
  }
  const picojson::object& object = value.get<picojson::object>();
  reply.domain = StringMember(object, "domain");
  reply.code = StringMember(object, "code");
  reply.error = StringMember(object, "error");
  reply.errorDescription = StringMember(object, "error_description");
  const auto debug = object.find("debug");
  if (debug != object.end() && debug->second.is<picojson::object>()) {
    reply.debugMessage = StringMember(debug->second.get<picojson::object>(), "msg");
  }
  return reply;
}

}  // namespace Tlv
