/*
 * Filters a view in place, hosts before machines. The two passes are independent: a connected
 * machine stays even when the record of its host has been removed.
 */
#include "vsphere/records/machines_view.h"

#include <algorithm>

namespace VirtualWareRaw {

void CleanUpMachinesView(MachinesView& view) {
  auto& hosts = view.hosts;
  for (auto host = hosts.begin(); host != hosts.end();) {
    if (host->connectionState == 0 && !host->inMaintenance) {
      ++host;
      continue;
    }
    // This must come before the host is erased, since the id is read from the record that the
    // erase destroys.
    for (ComputeResourceInfo& resource : view.computeResources) std::erase(resource.hostIds, host->id);
    std::erase_if(view.computeResources, [](const ComputeResourceInfo& resource) {
      return resource.hostIds.empty() && !resource.isCluster;
    });
    host = hosts.erase(host);
  }
  std::erase_if(view.machines, [](const VirtualMachine& machine) { return machine.connectionState != 0; });
}

bool MatchesHost(const VirtualMachine& machine, const std::string& hostId) {
  return hostId.empty() || hostId == machine.hostId;
}

}  // namespace VirtualWareRaw
