/*
 * Parses and writes JSON through JsonCpp. ReadReply is Parse with failure turned into an
 * exception; Styled indents by three spaces, and Compact writes without indentation.
 */
#include "net/json/rest_json.h"

#include <sstream>

#include "core/error/error.h"

namespace RestJson {

bool Parse(const std::string& text, Json::Value& out, std::string& messages) {
  out = Json::Value();
  if (text.size() > kMaxReplySize) {
    messages = "reply too large";
    return false;
  }
  Json::Reader reader;
  // JsonCpp can throw instead of returning false, so both ways of failing end in a null value and
  // a message.
  try {
    if (reader.parse(text, out)) return true;
    messages = reader.getFormattedErrorMessages();
  } catch (const Json::Exception& tooDeep) {
    messages = tooDeep.what();
  }
  out = Json::Value();
  return false;
}

Json::Value ReadReply(const std::string& text) {
  Json::Value value;
  std::string messages;
  if (!Parse(text, value, messages)) {
    throw Common::Error::FromAnsiText(COMMON_ERROR_LOCATION, kReplyNotJson, messages.c_str());
  }
  return value;
}

std::string Styled(const Json::Value& value) {
  std::ostringstream out;
  Json::StyledStreamWriter("   ").write(out, value);
  return out.str();
}

std::string Compact(const Json::Value& value) { return Json::FastWriter().write(value); }

}  // namespace RestJson
