#include "vsphere/records/machines_view.h"

#include <algorithm>

namespace VirtualWareRaw {
namespace {

bool IsUsableHost(const HostRecord& host) {
  return host.ConnectionState == HostConnectionState::Connected && !host.InMaintenanceMode;
}

void DropHostFromResources(std::vector<ComputeResourceRecord>& resources, const std::string& hostId) {
  for (ComputeResourceRecord& resource : resources) std::erase(resource.HostIds, hostId);
  std::erase_if(resources, [](const ComputeResourceRecord& resource) {
    return resource.HostIds.empty() && !resource.IsCluster;
  });
}

}  // namespace

MachinesView CleanUpMachinesView(MachinesView view) {
  for (const HostRecord& host : view.Hosts) {
    if (!IsUsableHost(host)) DropHostFromResources(view.ComputeResources, host.Id);
  }
  std::erase_if(view.Hosts, [](const HostRecord& host) { return !IsUsableHost(host); });
  std::erase_if(view.VirtualMachines, [](const VMDescription& machine) {
    return machine.ConnectionState != VMConnectionState::Connected;
  });
  return view;
}

bool MatchesHost(const VMDescription& description, const std::string& hostId) {
  return hostId.empty() || hostId == description.HostId;
}

}  // namespace VirtualWareRaw
