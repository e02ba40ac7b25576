/*
 * Reads a snapshot's device list and draws from it either a record for each device or the
 * datastore of one disk. Both public functions fetch the list anew through ReadSnapshotDevices,
 * which gives null when it is absent or of another type. ReadSnapshotDiskDevices turns that null
 * into an exception, ReadDiskDatastoreId into an empty result.
 */
#include "vsphere/conversion/machine_config/snapshot_disk_devices.h"

#include "soapH.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// The change id of the backings that track changes, when they name one.
const std::string* ChangeIdOfBacking(const ns1__VirtualDeviceBackingInfo* backing) {
  // changeId is itself an optional pointer, so null can also come from a backing of a matching
  // kind that carries no id.
  if (const auto* seSparse = detail::ValueAs<ns1__VirtualDiskSeSparseBackingInfo>(backing)) return seSparse->changeId;
  if (const auto* sparse2 = detail::ValueAs<ns1__VirtualDiskSparseVer2BackingInfo>(backing)) return sparse2->changeId;
  if (const auto* flat2 = detail::ValueAs<ns1__VirtualDiskFlatVer2BackingInfo>(backing)) return flat2->changeId;
  return nullptr;
}

DiskDeviceInfo MakeDiskDeviceInfo(const ns1__VirtualDevice& device) {
  DiskDeviceInfo info;
  const auto* disk = detail::ValueAs<ns1__VirtualDisk>(&device);
  // A device that is not a disk still yields a record, with default values.
  if (disk == nullptr) return info;
  // The server counts in KB, the record in bytes: 41943040 KB become 42949672960 bytes, which is
  // 40 GiB.
  info.Capacity = disk->capacityInKB * 1024;
  if (disk->backing == nullptr) return info;
  if (const std::string* changeId = ChangeIdOfBacking(disk->backing)) info.ChangeId = *changeId;
  info.Key = disk->key;
  return info;
}

const ns1__ArrayOfVirtualDevice* ReadSnapshotDevices(VixSupp& session, const std::string& snapshotId) {
  return detail::ValueAs<ns1__ArrayOfVirtualDevice>(
      session.GetDynamicProperty(Ref::Snapshot(snapshotId), VirtualMachineNames::kConfigHardwareDevice));
}

}  // namespace

std::vector<DiskDeviceInfo> ReadSnapshotDiskDevices(VixSupp& session, const std::string& snapshotId) {
  const auto* list = ReadSnapshotDevices(session, snapshotId);
  if (list == nullptr)
    throw MakePropertyError(COMMON_ERROR_LOCATION, snapshotId, VirtualMachineNames::kConfigHardwareDevice);
  std::vector<DiskDeviceInfo> devices;
  for (const ns1__VirtualDevice* device : list->VirtualDevice)
    if (device != nullptr) devices.push_back(MakeDiskDeviceInfo(*device));
  return devices;
}

std::optional<std::string> ReadDiskDatastoreId(VixSupp& session, const std::string& snapshotId, std::int32_t key) {
  if (const auto* list = ReadSnapshotDevices(session, snapshotId)) {
    for (const ns1__VirtualDevice* device : list->VirtualDevice) {
      // A device with the right key but no file backing or no datastore does not end the search;
      // the loop goes on to later devices.
      if (device == nullptr || device->key != key) continue;
      const auto* file = detail::ValueAs<ns1__VirtualDeviceFileBackingInfo>(device->backing);
      if (file != nullptr && file->datastore != nullptr) return file->datastore->__item;
    }
  }
  return std::nullopt;
}

}  // namespace VirtualWareRaw
