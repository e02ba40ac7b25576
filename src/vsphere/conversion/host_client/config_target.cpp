/*
 * Flattens a host's config target into lists of datastores, networks and distributed port groups,
 * passing over entries that lack a usable object reference. A missing target gives the same empty
 * result as one that offers nothing.
 */
#include "vsphere/conversion/host_client/config_target.h"

#include "soapH.h"
#include "vsphere/conversion/storage_summary.h"

namespace VirtualWareRaw {
namespace {

// The id comes from the managed object reference; the shared conversion then works on the same
// record.
StorageSummary MakeStorageSummary(const ns1__DatastoreSummary& summary) {
  StorageSummary storage;
  if (summary.datastore != nullptr) storage.Id = summary.datastore->__item;
  ConvertStorageSummary(summary, storage);
  return storage;
}

}  // namespace

ConfigTargetInfo ReadConfigTarget(const ns1__ConfigTarget* target, bool withPortGroups) {
  ConfigTargetInfo info;
  if (target == nullptr) return info;
  for (const ns1__VirtualMachineDatastoreInfo* entry : target->datastore) {
    // Three levels can be absent: the entry, its summary and the summary's reference. Without the
    // last there would be no id to address the datastore by.
    if (entry != nullptr && entry->datastore != nullptr && entry->datastore->datastore != nullptr) {
      info.datastores.push_back(MakeStorageSummary(*entry->datastore));
    }
  }
  for (const ns1__VirtualMachineNetworkInfo* entry : target->network) {
    if (entry != nullptr && entry->network != nullptr && entry->network->network != nullptr) {
      info.networks.emplace_back(entry->network->network->__item, entry->network->name);
    }
  }
  // When not asked for, the port group list stays empty even if the target has some.
  if (withPortGroups) {
    for (const ns1__DistributedVirtualPortgroupInfo* entry : target->distributedVirtualPortgroup) {
      if (entry == nullptr || entry->portgroup == nullptr) continue;
      info.portGroups.push_back({entry->portgroup->__item, entry->portgroupKey, entry->portgroupName,
                                 entry->switchUuid, entry->switchName, entry->uplinkPortgroup});
    }
  }
  return info;
}

}  // namespace VirtualWareRaw
