#pragma once

// Finding a machine's hard disk by its place: bus type, bus number of its
// controller, unit number. The bus type of a disk comes from its
// controller's model (IDE, SATA, NVMe, any SCSI model SCSI, anything else
// Unknown).

#include <cstdint>
#include <memory>
#include <string>

#include "vsphere/connection/objects_array_iterator.h"
#include "vsphere/vm/devices/vix_disk.h"
#include "vsphere/vm/object/vix_virtual_machine_impl.h"

namespace VirtualWareRaw {

// The bus type of the disk's controller; `withoutController` for a disk
// that has none.
ControllerType BusTypeOfDisk(VixDisk& disk, ControllerType withoutController);

// The device key in a device id ("config.hardware.device[4000]" gives 4000).
std::int32_t DeviceKeyOfId(const std::string& id);

// The first disk of the iterator at the place, a disk without controller
// counting as on no bus; null when none is.
std::unique_ptr<VixDisk> FindHardDisk(Iterator<VixDisk>& disks, ControllerType busType, std::int32_t busNumber,
                                      std::int32_t unitNumber);

// The device key of the disk at the place, from a fresh read of the
// machine's devices; a disk without controller counts as on IDE here.
// 0x53006E "Hard disk {0} ({1}:{2}) cannot be found." when none is there.
std::int32_t GetHardDiskKey(VixVirtualMachineImpl& machine, ControllerType busType, std::int32_t busNumber,
                            std::int32_t unitNumber);

}  // namespace VirtualWareRaw
