#pragma once
#include <string>

namespace Tlv {

// The error texts of a failed reply of the agent-core service or the cloud.
struct ErrorReply {
  std::string domain;
  std::string code;
  std::string error;
  std::string errorDescription;
  std::string debugMessage;  // "msg" of the "debug" object
};

// Reads the string members of a JSON object body; anything else gives the
// empty reply (a body that is not a JSON object is logged). Never raises.
ErrorReply ParseErrorReply(const std::string& body);

}  // namespace Tlv
