#pragma once

// A virtual disk as the machine interfaces hand it out: where it sits, its
// file and backing, its controller, and what its contents look like in the
// machine's current snapshot (changed areas, change id, used areas). A
// template's disks (not yet on the server) answer from their records and
// raise 0x530062 "Not implemented" for the contents.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vsphere/records/disk_area_records.h"
#include "vsphere/disks/extents/disk_extents.h"
#include "vsphere/leases/vix_lease_holder.h"
#include "vsphere/vm/devices/device_interfaces.h"
#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

class VixDisk {
 public:
  virtual ~VixDisk() = default;
  virtual const std::string& GetId() = 0;
  virtual std::string GetUuid() = 0;
  virtual std::string GetFileName() = 0;
  virtual std::int32_t GetBusNumber() = 0;
  virtual std::int32_t GetUnitNumber() = 0;
  virtual std::int64_t GetCapacityKB() = 0;
  // 3 thin, 2 thick eagerly zeroed, else thick.
  virtual std::int32_t GetProvisioning() = 0;
  virtual bool IsNonPersistent() = 0;
  // Not owned; null for a disk on IDE.
  virtual VixDiskController* GetController() = 0;
  virtual VirtualDiskMode GetDiskMode() = 0;
  virtual bool IsRawDiskMapping() = 0;
  virtual std::string GetParentFileName() = 0;
  virtual std::vector<std::string> GetFileChain() = 0;
  // The areas changed since the change id; every used one when it is empty.
  virtual std::vector<ChangedArea> QueryChangedAreas(const std::string& changeId) = 0;
  // The used areas of the whole disk, its files' layouts merged (newer files
  // win). `holder` then holds the leases the answer was read under, until
  // the caller drops it; on failure it keeps what it had.
  virtual DiskLayout QueryUsedAreas(std::unique_ptr<VixLeaseHolder>& holder) = 0;
  // Empty when the machine has no snapshot.
  virtual std::string GetChangeId() = 0;
  // Null when unset.
  virtual StorageIOAllocation* GetStorageIOAllocation() = 0;
};

}  // namespace VirtualWareRaw
