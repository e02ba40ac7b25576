/*
 * Reads the agent service's URL through ConfigParser, opening the file again each time.
 */
#include "agent/config/agent_location.h"

#include "agent/config/config_parser.h"

namespace Tlv {

std::string ReadAgentLocation() {
  const auto file = ConfigParser::Open("info");
  if (file->IsEmpty()) return {};
  return file->GetString("location", "");
}

}  // namespace Tlv
