#pragma once

// Finding a distributed port group among the client's switch records.

#include <string>
#include <vector>

#include "vsphere/records/network_records.h"

namespace VirtualWareRaw {

// The first distributed switch with a port group of that key (exact), copied
// into `found`; false (and `found` untouched) when there is none.
bool FindSwitchByPortGroup(const std::string& portGroupId, const std::vector<VirtualSwitchInfo>& switches,
                           VirtualSwitchInfo& found);

// "{port group name} ({switch name})" for the port group of that key on the
// distributed switch of that UUID; false when there is none.
bool DescribeDistributedPortGroup(const std::string& switchUuid, const std::string& portGroupId,
                                  const std::vector<VirtualSwitchInfo>& switches, std::wstring& text);

}  // namespace VirtualWareRaw
