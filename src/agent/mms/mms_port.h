#pragma once
#include <cstdint>

// The HTTP port of the agent's local management service.
namespace MmsHelpers {

inline constexpr std::uint32_t kDefaultPort = 43234;
inline constexpr char kUnitFileSetting[] = "Software/Quorbel/Keepmere/Settings/MMSUnitFile";

// The "port:" line of the service's unit file (named by a product setting);
// the default port whenever anything is missing or suspicious. The settings
// library must be initialised.
std::uint32_t GetHttpServerPortNumber();

}  // namespace MmsHelpers
