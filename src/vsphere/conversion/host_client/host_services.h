#pragma once

// A host service system's "serviceInfo" as plain records.

#include <optional>
#include <vector>

#include "vsphere/conversion/reply_values.h"
#include "vsphere/records/host_service_records.h"

namespace VirtualWareRaw {

// The services in the host's order, null entries left out.
std::optional<std::vector<HostServiceRecord>> HostServicesValue(ReplyValue value);

}  // namespace VirtualWareRaw
