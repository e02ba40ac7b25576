#pragma once

// The default channel's name and the three channels that exist without being
// configured: "null", "debugger" and "panic", made on first use.

#include <memory>
#include <string>

#include "logging/config/channel_config.h"

namespace Logging {

class PredefinedChannels {
 public:
  PredefinedChannels() : defaultChannel_("debugger") {}
  virtual ~PredefinedChannels() = default;

  virtual bool ChannelExists(const char* channel, bool patterns) = 0;

  // Exactly "null", "debugger" or "panic".
  static bool IsPredefinedChannel(const std::string& name);
  // The configuration of a predefined channel; none for any other name.
  static std::unique_ptr<ChannelConfig> CreatePredefinedConfig(const std::string& name);

  // Null or empty: the default channel's name; the self channel and other
  // names unchanged.
  const char* ResolveChannelName(const char* name) const;
  void SetDefaultChannelName(const std::string& name) { defaultChannel_ = name; }
  const std::string& GetDefaultChannelName() const noexcept { return defaultChannel_; }
  // A default channel that no longer exists and is not predefined gives way
  // to "debugger".
  void CheckDefaultChannel();

 private:
  std::string defaultChannel_;
};

}  // namespace Logging
