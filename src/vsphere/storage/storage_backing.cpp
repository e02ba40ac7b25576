#include "vsphere/storage/storage_backing.h"

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/collector/spec_builders.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/inventory/view_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/records/property_accessor.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

std::uint64_t WorldWideName(LONG64 value) { return static_cast<std::uint64_t>(value); }

// The LUN's entry of each target that reaches it, and the targets.
struct ReachingTargets {
  std::vector<const ns1__HostScsiTopologyTarget*> targets;
  const ns1__HostScsiTopologyLun* lun = nullptr;
};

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
  const ns1__ScsiLun* scsiLun = LunOfDisk(devices, extent.diskName);
  if (scsiLun == nullptr || scsiLun->key == nullptr) return;
  const std::string lunName = scsiLun->displayName != nullptr ? *scsiLun->displayName : scsiLun->uuid;
  if (devices.scsiTopology == nullptr) return;
  for (const ns1__HostScsiTopologyInterface* topology : devices.scsiTopology->adapter) {
    if (topology == nullptr) continue;
    const ReachingTargets reaching = TargetsReaching(*topology, *scsiLun->key);
    if (reaching.targets.empty()) continue;
    const ns1__HostHostBusAdapter* adapter = AdapterOf(devices, topology->adapter);
    if (adapter == nullptr) continue;
    const LunInfo lun{extent.diskName, reaching.lun->lun, lunName};
    if (const auto* iscsi = ValueAs<ns1__HostInternetScsiHba>(adapter)) {
      IscsiAdapterInfo record{iscsi->iScsiName, {}};
      for (const ns1__HostScsiTopologyTarget* target : reaching.targets) {
        const auto* transport = ValueAs<ns1__HostInternetScsiTargetTransport>(target->transport);
        if (transport == nullptr) continue;
        const std::string address = transport->address.empty() ? std::string() : transport->address.front();
        record.targets.push_back({address, transport->iScsiName, {lun}});
      }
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

Common::Error MakeBackingError(const Common::ErrorLocation& location, const std::wstring& text) {
  return Common::Error(location, kGeneralErrorCode, text.c_str());
}

}  // namespace

void DatastoreBackingImpl::Init(const std::vector<ns1__ObjectContent*>& contents) {
  if (contents.empty() || contents.front() == nullptr) return;
  const std::unique_ptr<VixPropertyAccessor> properties = CreateStaticVixAccessor(contents.front()->propSet);
  const auto* devices = ValueAs<ns1__HostStorageDeviceInfo>(properties->GetProperty(HostStorageNames::kStorageDeviceInfo));
  const auto* volumes =
      ValueAs<ns1__HostFileSystemVolumeInfo>(properties->GetProperty(HostStorageNames::kFileSystemVolumeInfo));
  if (volumes == nullptr) {
    throw MakeBackingError(COMMON_ERROR_LOCATION,
                           Common::GetLocalizedString(Common::Msg::VsphereDatastoreLocationFailed));
  }
  for (const ns1__HostFileSystemMountInfo* mount : volumes->mountInfo) {
    if (mount == nullptr || mount->volume == nullptr) continue;
    if (const auto* vmfs = ValueAs<ns1__HostVmfsVolume>(mount->volume)) {
      AddVmfsVolume(*vmfs, devices);
    } else if (const auto* nas = ValueAs<ns1__HostNasVolume>(mount->volume)) {
      AddNasVolume(*nas);
    }
  }
}

void DatastoreBackingImpl::AddNasVolume(const ns1__HostNasVolume& volume) {
  nasVolumes_[volume.name] = NasVolumeInfo{volume.name, volume.remoteHost, volume.remotePath};
}

void DatastoreBackingImpl::AddVmfsVolume(const ns1__HostVmfsVolume& volume, const ns1__HostStorageDeviceInfo* devices) {
  VmfsVolumeInfo info;
  info.name = volume.name;
  if (devices != nullptr) {
    for (const ns1__HostScsiDiskPartition* extent : volume.extent) {
      if (extent != nullptr) AddExtentPaths(*extent, *devices, info);
    }
  }
  vmfsVolumes_[volume.name] = std::move(info);
}

bool DatastoreBackingImpl::GetNasVolume(const std::string& name, NasVolumeInfo& info) {
  const auto found = nasVolumes_.find(name);
  if (found == nasVolumes_.end()) return false;
  info = found->second;
  return true;
}

bool DatastoreBackingImpl::GetVmfsVolume(const std::string& name, VmfsVolumeInfo& info) {
  const auto found = vmfsVolumes_.find(name);
  if (found == vmfsVolumes_.end()) return false;
  info = found->second;
  return true;
}

std::unique_ptr<StorageBackingEx> CreateDatastoreBacking(std::shared_ptr<VixSupp> supp, const std::string& hostId) {
  ManagedObjectReference host = Ref::Host(hostId);
  const std::unique_ptr<TraversalSpec> toStorageSystem =
      MakeTraversalSpec("HToSS", TypeNames::kHostSystem, HostNames::kConfigManagerStorageSystem, false);
  const ObjectSpecBuilder objectSpec = MakeObjectSpec(
      &host, true, [&](std::vector<ns1__SelectionSpec*>& specs) { specs.push_back(toStorageSystem->GetTraversalSpec()); });
  const PropertySpecBuilder propertySpec =
      MakePropertySpec(TypeNames::kHostStorageSystem, false,
                       {HostStorageNames::kFileSystemVolumeInfo, HostStorageNames::kStorageDeviceInfo});

  auto backing = std::make_unique<DatastoreBackingImpl>();
  RetrieveContents(
      supp, [&](std::vector<ns1__ObjectSpec*>& specs) { specs.push_back(objectSpec()); },
      [&](std::vector<ns1__PropertySpec*>& specs) { specs.push_back(propertySpec()); },
      [&](const std::vector<ns1__ObjectContent*>& contents) { backing->Init(contents); });
  return backing;
}

std::list<std::wstring> CollectDatastoreHosts(const std::shared_ptr<VixSupp>& supp, const std::string& datastoreId) {
  ManagedObjectReference datastore = Ref::Datastore(datastoreId);
  const ObjectSpecBuilder objectSpec = MakeObjectSpec(&datastore, false, [](std::vector<ns1__SelectionSpec*>&) {});
  const PropertySpecBuilder propertySpec = MakePropertySpec(TypeNames::kDatastore, false, {DatastoreNames::kHost});

  std::list<std::wstring> hosts;
  RetrieveContents(
      supp, [&](std::vector<ns1__ObjectSpec*>& specs) { specs.push_back(objectSpec()); },
      [&](std::vector<ns1__PropertySpec*>& specs) { specs.push_back(propertySpec()); },
      [&](const std::vector<ns1__ObjectContent*>& contents) {
        if (contents.empty() || contents.front() == nullptr) return;
        const std::unique_ptr<VixPropertyAccessor> properties = CreateStaticVixAccessor(contents.front()->propSet);
        const auto* mounts = ValueAs<ns1__ArrayOfDatastoreHostMount>(properties->GetProperty(DatastoreNames::kHost));
        if (mounts == nullptr) {
          throw MakeBackingError(
              COMMON_ERROR_LOCATION,
              Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereDatastoreHostsFailed)),
                             datastoreId));
        }
        for (const ns1__DatastoreHostMount* mount : mounts->DatastoreHostMount) {
          if (mount != nullptr && mount->key != nullptr) hosts.push_back(Utf8ToWide(mount->key->__item));
        }
      });
  return hosts;
}

}  // namespace VirtualWareRaw
