#pragma once

// One machine's properties read live into plain values, one
// RetrieveProperties each; 0x53007A naming the path and the machine when
// the property is absent or of another type.

#include <string>
#include <vector>

#include "vsphere/connection/vm_property_accessor.h"
#include "vsphere/records/device_records.h"
#include "vsphere/vocabulary/virtualization_kinds.h"
#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

// "runtime.powerState".
VMPowerState ReadPowerState(VMPropertyAccessor& machine);
// "guest.ipAddress".
std::string ReadGuestIpAddress(VMPropertyAccessor& machine);
// Not a read: the firmware a "config.firmware" text names, "efi" EFI and
// anything else BIOS.
VMFirmwareType FirmwareTypeOfText(const std::string& text);
// "layoutEx.file", each entry with a value.
std::vector<MachineFileRecord> ReadMachineFiles(VMPropertyAccessor& machine);
// "config.hardware.device" read into device records.
std::vector<DeviceRecord> ReadMachineDeviceRecords(VMPropertyAccessor& machine);

}  // namespace VirtualWareRaw
