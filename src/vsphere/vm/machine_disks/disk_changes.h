#pragma once

// Changes of one existing hard disk of a machine, found at its place (bus
// type, bus number, unit number) in a fresh read of the machine's devices:
// removal, a new size or I/O allocation, and the boot order. Each is one
// reconfiguration, awaited; a failed task raises the wait's error as it is.

#include <cstdint>

#include "vsphere/vm/devices/device_interfaces.h"
#include "vsphere/vm/object/vix_virtual_machine_impl.h"

namespace VirtualWareRaw {

// Detaches the disk; without keepFile its file is destroyed too.
// 0x5300C9 when no disk is at the place or the host refuses.
void RemoveHardDisk(VixVirtualMachineImpl& machine, ControllerType busType, std::int32_t busNumber,
                    std::int32_t unitNumber, bool keepFile);

// Sends the disk as the host reported it with what is given changed: the
// capacity (in bytes too when the host reports bytes), the I/O limit, the
// shares (an unknown level is sent as normal). 0x530091 when no disk is at
// the place, 0x53007E when the host refuses.
void ModifyHardDisk(VixVirtualMachineImpl& machine, ControllerType busType, std::int32_t busNumber,
                    std::int32_t unitNumber, const std::uint64_t* capacityKB, const std::int64_t* ioLimit,
                    const StorageIOShares* shares);

// Makes the disk with the device key the only entry of the boot order;
// 0x53006E naming the machine when the host refuses.
void SetBootableDisk(VixVirtualMachineImpl& machine, std::int32_t deviceKey);

}  // namespace VirtualWareRaw
