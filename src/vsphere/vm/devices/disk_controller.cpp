/*
 * Copies a controller record into plain members, with the id derived from its key, and tells
 * controller families apart by type.
 */
#include "vsphere/vm/devices/disk_controller.h"

#include "vsphere/vocabulary/device_kinds.h"

namespace VirtualWareRaw {

VixDiskControllerImpl::VixDiskControllerImpl(const DiskControllerRecord& controller)
    : id_(MakeDevicePath(controller.key)),
      key_(controller.key),
      type_(controller.type),
      busNumber_(controller.busNumber) {}

// SCSI covers several models, so IsScsiModel decides; SATA and NVMe are one type value each.
bool IsScsiController(VixDiskController& controller) { return IsScsiModel(controller.GetType()); }
bool IsSataController(VixDiskController& controller) { return controller.GetType() == ScsiControllerType::SATA; }
bool IsNvmeController(VixDiskController& controller) { return controller.GetType() == ScsiControllerType::NVME; }

}  // namespace VirtualWareRaw
