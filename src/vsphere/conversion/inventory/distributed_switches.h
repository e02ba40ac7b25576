#pragma once

// The distributed switches of the whole inventory, with their port groups
// and uplink port groups, in one retrieval from the root folder through
// every folder and every datacenter's network folder. Names and UUIDs stay
// as the server sent them (UTF-8).

#include <memory>
#include <vector>

#include "vsphere/records/network_records.h"

namespace VirtualWareRaw {

class VixSupp;

// Replaces the list on success, in the order of the server's reply: each
// switch (Key = its id, Kind distributed, OtherIds = its uplink port groups)
// with the port groups that name it, in their arrival order. Port groups
// of switches not in the reply are dropped; values of another type are
// skipped. A failed retrieval throws and leaves the list as it was.
void CollectVirtualSwitches(const std::shared_ptr<VixSupp>& supp, std::vector<VirtualSwitchInfo>& switches);

}  // namespace VirtualWareRaw
