/*
 * Reads a host's mounted volumes or a datastore's mounts in one retrieval and hands plain records
 * to a callback. RetrieveFirstObject runs the request and wraps the first object's properties in
 * an accessor, from which the callers convert values while the reply is at hand. For a VMFS
 * volume, each extent is followed through the storage device information to the adapters and
 * targets that reach its disk. A NAS volume needs just its name, remote host and remote path.
 */
#include "vsphere/conversion/storage/storage_volumes.h"

#include "soapH.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/collector/spec_builders.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/conversion/storage/datastore_collection.h"
#include "vsphere/records/property_accessor.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

// The reply carries the name as a signed number. The cast keeps its 64 bits, so a name with the
// top bit set does not come out negative: -1 becomes 18446744073709551615.
std::uint64_t WorldWideName(LONG64 value) { return static_cast<std::uint64_t>(value); }

// The LUN's entry of each target that reaches it, and the targets.
struct ReachingTargets {
  std::vector<const ns1__HostScsiTopologyTarget*> targets;
  const ns1__HostScsiTopologyLun* lun = nullptr;
};

// Takes at most one entry per target, the first with the key. If targets T1 and T3 list the LUN
// and T2 does not, the result holds T1 and T3 and the entry of T3. The lun pointer is set whenever
// targets is not empty, which callers rely on.
ReachingTargets TargetsReaching(const ns1__HostScsiTopologyInterface& topology, const std::string& lunKey) {
  ReachingTargets found;
  for (const ns1__HostScsiTopologyTarget* target : topology.target) {
    if (target == nullptr) continue;
    const ns1__HostScsiTopologyLun* match = nullptr;
    for (const ns1__HostScsiTopologyLun* lun : target->lun) {
      if (lun != nullptr && lun->scsiLun == lunKey) {
        match = lun;
        break;
      }
    }
    if (match == nullptr) continue;
    found.targets.push_back(target);
    // The last reaching target's entry names the LUN.
    found.lun = match;
  }
  return found;
}

// An adapter without a key cannot match. The result points into the device information.
const ns1__HostHostBusAdapter* AdapterOf(const ns1__HostStorageDeviceInfo& devices, const std::string& key) {
  for (const ns1__HostHostBusAdapter* adapter : devices.hostBusAdapter) {
    if (adapter != nullptr && adapter->key != nullptr && *adapter->key == key) return adapter;
  }
  return nullptr;
}

const ns1__ScsiLun* LunOfDisk(const ns1__HostStorageDeviceInfo& devices, const std::string& diskName) {
  for (const ns1__ScsiLun* lun : devices.scsiLun) {
    if (lun != nullptr && lun->canonicalName != nullptr && *lun->canonicalName == diskName) return lun;
  }
  return nullptr;
}

// The adapters through which one extent's LUN is reached.
void AddExtentPaths(const ns1__HostScsiDiskPartition& extent, const ns1__HostStorageDeviceInfo& devices,
                    VmfsVolumeInfo& volume) {
  // The join runs over several keys: the extent's disk name finds the LUN by canonical name, the
  // LUN's key finds its entries in the topology, and the topology's adapter key finds the bus
  // adapter. A missing link ends the search for this extent or skips the one interface, so the
  // volume is still reported with fewer paths.
  const ns1__ScsiLun* scsiLun = LunOfDisk(devices, extent.diskName);
  if (scsiLun == nullptr || scsiLun->key == nullptr) return;
  // The display name is optional, so the uuid stands in to give the LUN a name.
  const std::string lunName = scsiLun->displayName != nullptr ? *scsiLun->displayName : scsiLun->uuid;
  if (devices.scsiTopology == nullptr) return;
  for (const ns1__HostScsiTopologyInterface* topology : devices.scsiTopology->adapter) {
    if (topology == nullptr) continue;
    const ReachingTargets reaching = TargetsReaching(*topology, *scsiLun->key);
    // Also guards the dereference of reaching.lun below, which is null when no target reaches the
    // LUN.
    if (reaching.targets.empty()) continue;
    const ns1__HostHostBusAdapter* adapter = AdapterOf(devices, topology->adapter);
    if (adapter == nullptr) continue;
    const LunInfo lun{extent.diskName, reaching.lun->lun, lunName};
    // Adapters that are neither iSCSI nor Fibre Channel add no path. A record is added per extent
    // and interface, so a volume with two extents behind one iSCSI adapter lists that adapter
    // twice.
    if (const auto* iscsi = ValueAs<ns1__HostInternetScsiHba>(adapter)) {
      IscsiAdapterInfo record{iscsi->iScsiName, {}};
      for (const ns1__HostScsiTopologyTarget* target : reaching.targets) {
        const auto* transport = ValueAs<ns1__HostInternetScsiTargetTransport>(target->transport);
        if (transport == nullptr) continue;
        // Just the first address is kept; front() on an empty list would be undefined, hence the
        // empty text.
        const std::string address = transport->address.empty() ? std::string() : transport->address.front();
        record.targets.push_back({address, transport->iScsiName, {lun}});
      }
      // Added even when no target had an iSCSI transport; the adapter then has an empty target
      // list.
      volume.iScsiAdapters.push_back(std::move(record));
    } else if (const auto* fc = ValueAs<ns1__HostFibreChannelHba>(adapter)) {
      FcAdapterInfo record{WorldWideName(fc->nodeWorldWideName), WorldWideName(fc->portWorldWideName), {}};
      for (const ns1__HostScsiTopologyTarget* target : reaching.targets) {
        const auto* transport = ValueAs<ns1__HostFibreChannelTargetTransport>(target->transport);
        if (transport == nullptr) continue;
        record.targets.push_back(
            {WorldWideName(transport->nodeWorldWideName), WorldWideName(transport->portWorldWideName), {lun}});
      }
      volume.fcAdapters.push_back(std::move(record));
    }
  }
}

VmfsVolumeInfo ReadVmfsVolume(const ns1__HostVmfsVolume& volume, const ns1__HostStorageDeviceInfo* devices) {
  VmfsVolumeInfo info;
  info.name = volume.name;
  if (devices != nullptr) {
    // The paths of the extents are appended to the same record in extent order.
    for (const ns1__HostScsiDiskPartition* extent : volume.extent) {
      if (extent != nullptr) AddExtentPaths(*extent, *devices, info);
    }
  }
  return info;
}

std::optional<HostStorageVolumes> ReadStorageVolumes(VixPropertyAccessor& properties) {
  // May be null, which ReadVmfsVolume accepts; only missing volume information makes the whole
  // result nullopt.
  const auto* devices = ValueAs<ns1__HostStorageDeviceInfo>(properties.GetProperty(HostStorageNames::kStorageDeviceInfo));
  const auto* volumes =
      ValueAs<ns1__HostFileSystemVolumeInfo>(properties.GetProperty(HostStorageNames::kFileSystemVolumeInfo));
  if (volumes == nullptr) return std::nullopt;
  HostStorageVolumes found;
  for (const ns1__HostFileSystemMountInfo* mount : volumes->mountInfo) {
    if (mount == nullptr || mount->volume == nullptr) continue;
    if (const auto* vmfs = ValueAs<ns1__HostVmfsVolume>(mount->volume)) {
      // Volumes are keyed by name, so a later mount with the same name replaces the earlier
      // record. Volumes that are neither VMFS nor NAS are left out.
      found.vmfsVolumes[vmfs->name] = ReadVmfsVolume(*vmfs, devices);
    } else if (const auto* nas = ValueAs<ns1__HostNasVolume>(mount->volume)) {
      found.nasVolumes[nas->name] = NasVolumeInfo{nas->name, nas->remoteHost, nas->remotePath};
    }
  }
  return found;
}

// One retrieval of the paths of the object; the handler gets the first
// object's properties when the reply holds one.
void RetrieveFirstObject(const std::shared_ptr<VixSupp>& supp, const ObjectSpecBuilder& objectSpec,
                         const PropertySpecBuilder& propertySpec,
                         const std::function<void(VixPropertyAccessor& properties)>& handler) {
  RetrieveContents(
      supp, [&](std::vector<ns1__ObjectSpec*>& specs) { specs.push_back(objectSpec()); },
      [&](std::vector<ns1__PropertySpec*>& specs) { specs.push_back(propertySpec()); },
      [&](const std::vector<ns1__ObjectContent*>& contents) {
        // The handler is not called in this case, so a caller that must notice a missing object
        // has to record whether its handler ran.
        if (contents.empty() || contents.front() == nullptr) return;
        // The accessor lives only until the handler returns, so the handler must copy what it
        // wants to keep.
        const std::unique_ptr<VixPropertyAccessor> properties = CreateStaticVixAccessor(contents.front()->propSet);
        handler(*properties);
      });
}

}  // namespace

void RetrieveHostStorageVolumes(const std::shared_ptr<VixSupp>& supp, const std::string& hostId,
                                const std::function<void(const std::optional<HostStorageVolumes>& volumes)>& handler) {
  // The host is just the starting point: the properties are requested for the storage system that
  // the traversal leads to. The host and the traversal spec are used by address or reference and
  // must outlive the retrieval.
  ManagedObjectReference host = Ref::Host(hostId);
  const std::unique_ptr<TraversalSpec> toStorageSystem =
      MakeTraversalSpec("HToSS", TypeNames::kHostSystem, HostNames::kConfigManagerStorageSystem, false);
  const ObjectSpecBuilder objectSpec = MakeObjectSpec(
      &host, true, [&](std::vector<ns1__SelectionSpec*>& specs) { specs.push_back(toStorageSystem->GetTraversalSpec()); });
  const PropertySpecBuilder propertySpec =
      MakePropertySpec(TypeNames::kHostStorageSystem, false,
                       {HostStorageNames::kFileSystemVolumeInfo, HostStorageNames::kStorageDeviceInfo});
  RetrieveFirstObject(supp, objectSpec, propertySpec,
                      [&](VixPropertyAccessor& properties) { handler(ReadStorageVolumes(properties)); });
}

void RetrieveDatastoreMounts(
    const std::shared_ptr<VixSupp>& supp, const std::string& datastoreId,
    const std::function<void(const std::optional<std::vector<DatastoreMount>>& mounts)>& handler) {
  ManagedObjectReference datastore = Ref::Datastore(datastoreId);
  // The datastore itself is the object to read, so the selection callback adds no traversal.
  const ObjectSpecBuilder objectSpec = MakeObjectSpec(&datastore, false, [](std::vector<ns1__SelectionSpec*>&) {});
  const PropertySpecBuilder propertySpec = MakePropertySpec(TypeNames::kDatastore, false, {DatastoreNames::kHost});
  RetrieveFirstObject(supp, objectSpec, propertySpec, [&](VixPropertyAccessor& properties) {
    handler(DatastoreMountsValue(properties.GetProperty(DatastoreNames::kHost)));
  });
}

}  // namespace VirtualWareRaw
