#pragma once

// A virtual disk as the machine interfaces hand it out: where it sits, its
// file and backing, its controller. A template's disks (not yet on the
// server) answer from their records.

#include <cstdint>
#include <string>
#include <vector>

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
  virtual std::string GetChangeId() = 0;
  // Null when unset.
  virtual StorageIOAllocation* GetStorageIOAllocation() = 0;
};

}  // namespace VirtualWareRaw
