#pragma once

// The plain records the disk-area reader answers with: a disk of the
// snapshot's device list, a changed area, where a disk file's storage lives,
// and a disk's geometry.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

// One device of the snapshot's list: a disk with a backing has its key,
// capacity and change id (empty when the backing names none); any other
// device keeps key 0, so a lookup by key never finds it.
struct DiskDeviceInfo {
  std::int32_t Key = 0;
  std::string ChangeId;
  std::int64_t Capacity = 0;  // bytes
};

// As the server reports it, in bytes.
struct ChangedArea {
  std::int64_t Start = 0;
  std::int64_t Length = 0;
  friend bool operator==(const ChangedArea&, const ChangedArea&) = default;
};

// One page of a disk's changed areas, and the part of the disk it covers.
struct ChangedAreasPage {
  std::vector<ChangedArea> Areas;
  std::int64_t StartOffset = 0;
  std::int64_t Length = 0;
};

struct StorageDesc {
  StorageType Type = StorageType::Local;
  // NFS: "host:path"; iSCSI: the unit names; local: none.
  std::set<std::string> ExternalStorageIDs;
  // The disk file's datastore path.
  std::string Path;
};

struct DiskGeometry {
  std::int64_t Cylinders = 0;
  std::int32_t Heads = 0;
  std::int32_t Sectors = 0;
};

}  // namespace VirtualWareRaw
