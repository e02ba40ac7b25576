#pragma once

// Per-VM overrides of a cluster's HA and DRS settings. A value of
// kOverrideUnset leaves the setting as the cluster has it.

#include <cstdint>
#include <string>

#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

inline constexpr std::int32_t kOverrideUnset = 4;

struct HaOverride {
  std::string vmId;
  HaRestartPriority priority = HaRestartPriority::Disabled;
};

struct DrsOverride {
  std::string vmId;
  DrsAutomationLevel level = DrsAutomationLevel::Disabled;
};

}  // namespace VirtualWareRaw
