#pragma once

// The disk controllers of a machine. Lists come from the machine's kept
// controller list, read again when it is stale (at first use and after a
// controller was created); a lookup by id searches the kept list as it is,
// so it sees a created controller only after the next list. Changes are one
// reconfiguration each, awaited; the host judges clashes and removals of
// controllers that still hold disks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vsphere/vm/devices/disk_controller.h"
#include "vsphere/vm/machine_disks/machine_disk_access.h"

namespace VirtualWareRaw {

class DiskControllers {
 public:
  explicit DiskControllers(VixVirtualMachineImpl& machine) : access_(machine) {}

  // Copies of the controllers of bus type SCSI (every SCSI model), SATA or
  // NVMe, in device order; 0x530062 "Not implemented" for IDE and others.
  std::vector<VixDiskControllerImpl> OfBusType(ControllerType busType);
  // The same as shared copies, replacing what `out` held.
  void OfBusType(ControllerType busType, std::vector<std::shared_ptr<VixDiskController>>& out);
  // 0x53009D when the kept list has no controller with the id.
  std::unique_ptr<VixDiskController> ById(const std::string& id);

  // A new SCSI controller of the model on the bus (LSI Logic for models
  // other than LSI Logic SAS, BusLogic and paravirtual); 0x530084 when the
  // host refuses the request. The kept list goes stale.
  void CreateScsi(ScsiControllerType model, std::int32_t busNumber);
  // The kept controller with the id, removed from the machine and then from
  // the kept list; 0x53009D when it is not kept, 0x5300DC when refused.
  void Remove(const std::string& id);
  // Replaces the SCSI controller with the id by one of the model that takes
  // its key, bus and disks, in one request; 0x53009D when the machine has no
  // SCSI controller with the id, 0x5300B2 when refused. The kept list is
  // left as it is and reports the old model until it is read again.
  void ChangeScsiModel(const std::string& id, ScsiControllerType model);

 private:
  MachineDiskAccess access_;
};

}  // namespace VirtualWareRaw
