/*
 * Supplies the fixed parts of an inventory query: the walk the server makes from the start object
 * and the properties it returns on the way. Each rule gives its own name, the type it applies to,
 * the property it follows and the names of the rules that go on from the objects found there.
 * Rules refer to each other by name, so a misspelt or removed name cuts off the branch behind it.
 * The two builders bind a rule table to a start object, and MakeVMPropertySpecs gives the matching
 * property groups.
 */
#include "vsphere/conversion/inventory/view_selections.h"

#include <string>
#include <vector>

#include "soapH.h"
#include "vsphere/connection/collector/spec_builders.h"
#include "vsphere/connection/collector/traversal_rules.h"

namespace VirtualWareRaw {
namespace {

// The walk to a machine goes Folder, Datacenter, its hostFolder, Folder again, ComputeResource,
// host and then "vm". FolderRule and PoolsOfPoolRule name themselves, which is what makes nested
// folders and pools of any depth reachable. Pools are collected here, but their machines are not
// followed from them.
const TraversalRuleSet& HostViewRules() {
  static const TraversalRuleSet rules{
      {"FolderRule", "Folder", "childEntity",
       {"FolderRule", "ResourcesOfDCRule", "HostsOfResourceRule", "PoolsOfResourceRule"}},
      {"ResourcesOfDCRule", "Datacenter", "hostFolder", {"FolderRule"}},
      {"PoolsOfResourceRule", "ComputeResource", "resourcePool", {"PoolsOfPoolRule"}},
      {"PoolsOfPoolRule", "ResourcePool", "resourcePool", {"PoolsOfPoolRule"}},
      {"HostsOfResourceRule", "ComputeResource", "host", {"VMsOfHostRule"}},
      {"VMsOfHostRule", "HostSystem", "vm", {}},
  };
  return rules;
}

// A folder's children can include vApps, which are resource pools in the API, so FolderRule also
// goes on to PoolsOfResourcePool and VMsOfResourcePool to bring in their machines. Pools below a
// compute resource use PoolsOfPoolRule instead, which collects the pools alone. Ordinary machines
// are children of the folders reached through "vmFolder".
const TraversalRuleSet& VMViewRules() {
  static const TraversalRuleSet rules{
      {"FolderRule", "Folder", "childEntity",
       {"FolderRule", "ResourcesOfDCRule", "HostsOfResourceRule", "PoolsOfResourcePool", "VMsOfResourcePool",
        "VMsOfDCRule", "PoolsOfResourceRule"}},
      {"ResourcesOfDCRule", "Datacenter", "hostFolder", {"FolderRule"}},
      {"HostsOfResourceRule", "ComputeResource", "host", {}},
      {"PoolsOfResourcePool", "ResourcePool", "resourcePool", {"PoolsOfResourcePool", "VMsOfResourcePool"}},
      {"VMsOfResourcePool", "ResourcePool", "vm", {}},
      {"VMsOfDCRule", "Datacenter", "vmFolder", {"FolderRule"}},
      {"PoolsOfResourceRule", "ComputeResource", "resourcePool", {"PoolsOfPoolRule"}},
      {"PoolsOfPoolRule", "ResourcePool", "resourcePool", {"PoolsOfPoolRule"}},
  };
  return rules;
}

// A property collector rejects a request that names a property it does not know, so the newer
// paths depend on the major version. Major 3 gives 24 entries, 4 gives 29, 5 gives 30 and 6 or
// more 31, with "resourcePool" counted twice.
std::vector<std::string> VirtualMachinePaths(int major) {
  std::vector<std::string> paths{"name", "parent", "effectiveRole", "runtime.host", "config.uuid"};
  if (major > 3) paths.emplace_back("config.instanceUuid");
  paths.insert(paths.end(), {"runtime.powerState", "config.hardware.memoryMB", "config.hardware.numCPU"});
  if (major > 4) paths.emplace_back("config.hardware.numCoresPerSocket");
  paths.insert(paths.end(), {"config.guestFullName", "config.guestId", "config.annotation", "value",
                             "config.files.vmPathName", "guest.toolsStatus", "guest.hostName", "guest.net",
                             "summary.runtime.connectionState"});
  if (major > 3) paths.emplace_back("config.ftInfo");
  if (major > 5) paths.emplace_back("config.flags.faultToleranceType");
  paths.insert(paths.end(), {"config.template", "config.hardware.device", "resourcePool", "config.version",
                             "config.extraConfig"});
  if (major > 3) {
    paths.insert(paths.end(),
                 {"summary.storage.committed", "summary.storage.uncommitted", "config.changeTrackingEnabled"});
  }
  // Asked for twice, as the servers have always been asked.
  paths.insert(paths.end(), {"resourcePool", "datastore"});
  return paths;
}

}  // namespace

ObjectSpecsBuilder HostViewSelectionBuilder::MakeObjectSpecs(ns1__ManagedObjectReference* start) {
  return HostViewRules().MakeObjectSpecs(start);
}

ObjectSpecsBuilder VMViewSelectionBuilder::MakeObjectSpecs(ns1__ManagedObjectReference* start) {
  return VMViewRules().MakeObjectSpecs(start);
}

PropertySpecsBuilder MakeVMPropertySpecs(const VixApiVersion& version) {
  const int major = version.major;
  CombinedPropertySpec<ns1__PropertySpec> specs;
  specs.Add(MakePropertySpec("VirtualMachine", false, VirtualMachinePaths(major)));
  specs.Add(MakePropertySpec("Folder", false, {"name", "parent", "effectiveRole", "childType"}));
  specs.Add(MakePropertySpec("Datacenter", false, {"name", "parent", "effectiveRole"}));
  specs.Add(MakePropertySpec("ComputeResource", false, {"name", "parent", "host"}));
  // The same paths as for ComputeResource, because the view handlers fill one kind of record from
  // both types.
  specs.Add(MakePropertySpec("ClusterComputeResource", false, {"name", "parent", "host"}));
  specs.Add(MakePropertySpec("HostSystem", false, {"name", "config.network.pnic", "runtime.connectionState",
                                                   "runtime.inMaintenanceMode", "parent"}));
  specs.Add(MakePropertySpec("ResourcePool", false, {"name", "parent", "effectiveRole", "owner"}));
  // "parentFolder" belongs to VirtualApp and not to its base ResourcePool, so it needs a group of
  // its own; servers of major 3 do not have the type.
  if (major > 3) specs.Add(MakePropertySpec("VirtualApp", false, {"parentFolder"}));
  return specs;
}

}  // namespace VirtualWareRaw
