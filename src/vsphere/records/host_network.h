#pragma once

// A host's "config.network" as the client reads it for its switch listing:
// the NICs, VMkernel adapters and port groups, and the standard and proxy
// switches with the keys they refer to them by.

#include <string>
#include <vector>

#include "vsphere/records/network_records.h"

namespace VirtualWareRaw {

struct StandardSwitchRecord {
  std::string key;
  std::string name;
  std::vector<std::string> physicalNicKeys;
  std::vector<std::string> portGroupKeys;
};

// A host's side of a distributed switch.
struct ProxySwitchRecord {
  std::string switchUuid;
  std::vector<std::string> physicalNicKeys;
};

// Lists in the host's order; null entries left out.
struct HostNetwork {
  std::vector<PhysicalNicInfo> physicalNics;
  std::vector<VirtualNicInfo> virtualNics;
  std::vector<PortGroupInfo> portGroups;
  std::vector<StandardSwitchRecord> standardSwitches;
  std::vector<ProxySwitchRecord> proxySwitches;
};

}  // namespace VirtualWareRaw
