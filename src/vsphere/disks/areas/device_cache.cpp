// The snapshot's device list as the disk areas keep it, and the lookups
// that stand on it: a disk by key and its change id.

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "soapH.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// The change id of the backings that track changes, when they name one.
const std::string* ChangeIdOfBacking(const ns1__VirtualDeviceBackingInfo* backing) {
  if (const auto* seSparse = detail::ValueAs<ns1__VirtualDiskSeSparseBackingInfo>(backing)) return seSparse->changeId;
  if (const auto* sparse2 = detail::ValueAs<ns1__VirtualDiskSparseVer2BackingInfo>(backing)) return sparse2->changeId;
  if (const auto* flat2 = detail::ValueAs<ns1__VirtualDiskFlatVer2BackingInfo>(backing)) return flat2->changeId;
  return nullptr;
}

}  // namespace

VixDiskAreas::VixDiskAreas(std::string machineId, std::string snapshotId, VixSupp* session,
                           VixLeaseKeeperProvider* leaseKeeperProvider)
    : VMPropertyAccessor(std::move(machineId), session),
      snapshotId_(std::move(snapshotId)),
      leaseKeeperProvider_(leaseKeeperProvider) {}

DiskDeviceInfo MakeDiskDeviceInfo(const ns1__VirtualDevice& device) {
  DiskDeviceInfo info;
  const auto* disk = detail::ValueAs<ns1__VirtualDisk>(&device);
  if (disk == nullptr) return info;
  info.Capacity = disk->capacityInKB * 1024;
  if (disk->backing == nullptr) return info;
  if (const std::string* changeId = ChangeIdOfBacking(disk->backing)) info.ChangeId = *changeId;
  info.Key = disk->key;
  return info;
}

void VixDiskAreas::LoadDevices() {
  devices_ = std::make_unique<std::vector<DiskDeviceInfo>>();
  const ManagedObjectReference snapshot = Ref::Snapshot(snapshotId_);
  const auto* list = detail::ValueAs<ns1__ArrayOfVirtualDevice>(
      Session().GetDynamicProperty(snapshot, VirtualMachineNames::kConfigHardwareDevice));
  if (list == nullptr)
    throw MakePropertyError(COMMON_ERROR_LOCATION, snapshotId_, VirtualMachineNames::kConfigHardwareDevice);
  for (const ns1__VirtualDevice* device : list->VirtualDevice)
    if (device != nullptr) devices_->push_back(MakeDiskDeviceInfo(*device));
}

const DiskDeviceInfo& VixDiskAreas::FindDeviceByKey(std::int32_t key) {
  if (!devices_) LoadDevices();
  for (const DiskDeviceInfo& device : *devices_)
    if (device.Key == key) return device;
  throw Common::Error(COMMON_ERROR_LOCATION, kDiskByIdErrorCode,
                      Common::GetLocalizedString(Common::Msg::VsphereAreasDiskNotFound));
}

std::string VixDiskAreas::GetChangeId(std::int32_t key) {
  if (snapshotId_.empty()) return {};
  return FindDeviceByKey(key).ChangeId;
}

}  // namespace VirtualWareRaw
