#pragma once

// Copies virtual disk files on the server. The copy runs as a server task:
// the caller follows it through the task status it gets back.

#include <cstdint>
#include <memory>
#include <string>

#include "vsphere/connection/vix_task_status.h"
#include "vsphere/vocabulary/virtualization_kinds.h"

namespace VirtualWareRaw {

class VixSupp;

class VixDiskManager {
 public:
  virtual ~VixDiskManager() = default;
  // Datastore paths ("[ds] folder/disk.vmdk"); the source is resolved in
  // the manager's datacenter. The copy has the provisioning type and the
  // adapter of a SCSI disk (scsi non-zero) or of an IDE one. 0x53012C for a
  // provisioning type vim25 cannot name (nothing is sent); 0x53012D when the
  // server refuses to start the copy.
  virtual std::unique_ptr<VixTaskStatus> CopyVirtualDisk(const std::wstring& source, const std::wstring& destination,
                                                         DiskProvisioningType diskType, std::int32_t scsi) = 0;
};

std::unique_ptr<VixDiskManager> CreateVixDiskManager(std::shared_ptr<VixSupp> session, std::string datacenterId);

}  // namespace VirtualWareRaw
