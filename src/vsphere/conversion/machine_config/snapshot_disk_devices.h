#pragma once

// A snapshot's device list ("config.hardware.device" of the snapshot) read
// for the disk-area reader: the disk records, and the datastore of a disk's
// file backing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/records/disk_area_records.h"

namespace VirtualWareRaw {

// One record per device, in the list's order; 0x53007A naming the path and
// the snapshot when the snapshot has no list.
std::vector<DiskDeviceInfo> ReadSnapshotDiskDevices(VixSupp& session, const std::string& snapshotId);

// The datastore id that the file backing of the first device with the key
// naming one names; none when no such device does or there is no list.
std::optional<std::string> ReadDiskDatastoreId(VixSupp& session, const std::string& snapshotId, std::int32_t key);

}  // namespace VirtualWareRaw
