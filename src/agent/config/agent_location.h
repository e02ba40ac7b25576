#pragma once
#include <string>

namespace Tlv {

// The agent-core service's URL from its location file ("info", key
// "location"); empty when the file, the key or the value is missing.
std::string ReadAgentLocation();

}  // namespace Tlv
