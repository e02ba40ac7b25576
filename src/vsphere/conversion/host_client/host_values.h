#pragma once

// A host's property values the client reads one at a time, as plain values:
// none when the host sends no value or one of another type.

#include <optional>
#include <string>

#include "vsphere/conversion/inventory/host_cpu_info.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/records/host_network.h"
#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

// A standalone host's UUID made from its "config.network.pnic" value.
std::optional<std::string> UuidFromPhysicalNicsValue(ReplyValue value);
// The "hardware.cpuFeature" value.
std::optional<CpuInfo> CpuInfoValue(ReplyValue value);
// The "runtime.connectionState" value.
std::optional<HostConnectionState> HostConnectionStateValue(ReplyValue value);
// The "config.network" value.
std::optional<HostNetwork> HostNetworkValue(ReplyValue value);

}  // namespace VirtualWareRaw
