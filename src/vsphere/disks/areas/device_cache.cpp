// The snapshot's device list as the disk areas keep it, and the lookups
// that stand on it: a disk by key and its change id.

#include "core/i18n/catalog.h"
#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/machine_config/snapshot_disk_devices.h"

namespace VirtualWareRaw {

VixDiskAreas::VixDiskAreas(std::string machineId, std::string snapshotId, VixSupp* session,
                           VixLeaseKeeperProvider* leaseKeeperProvider)
    : VMPropertyAccessor(std::move(machineId), session),
      snapshotId_(std::move(snapshotId)),
      leaseKeeperProvider_(leaseKeeperProvider) {}

void VixDiskAreas::LoadDevices() {
  // Made before the read: a failed read leaves an empty list, as it always has.
  devices_ = std::make_unique<std::vector<DiskDeviceInfo>>();
  *devices_ = ReadSnapshotDiskDevices(Session(), snapshotId_);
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
