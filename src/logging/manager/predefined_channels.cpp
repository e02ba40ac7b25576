/*
 * Maps the built-in channel names to configurations and replaces a default name whose channel has
 * disappeared.
 */
#include "logging/manager/predefined_channels.h"

#include "logging/config/config_classes.h"

namespace Logging {

bool PredefinedChannels::IsPredefinedChannel(const std::string& name) {
  return name == "null" || name == "debugger" || name == "panic";
}

std::unique_ptr<ChannelConfig> PredefinedChannels::CreatePredefinedConfig(const std::string& name) {
  if (name == "null") return std::make_unique<NullConfig>();
  if (name == "debugger" || name == "panic") return std::make_unique<DebuggerConfig>();
  return nullptr;
}

const char* PredefinedChannels::ResolveChannelName(const char* name) const {
  // Points into the member string, so it holds only until the default changes.
  if (name == nullptr || *name == '\0') return defaultChannel_.c_str();
  return name;
}

void PredefinedChannels::CheckDefaultChannel() {
  // With patterns on, a default that only a gate filters counts as missing.
  if (!ChannelExists(defaultChannel_.c_str(), true) && !IsPredefinedChannel(defaultChannel_)) {
    defaultChannel_ = "debugger";
  }
}

}  // namespace Logging
