#pragma once

// One machine's properties read live into plain values, one
// RetrieveProperties each. The reads that must find their value raise
// 0x53007A naming the path and the machine when it is absent or of another
// type; the others answer none then.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vsphere/connection/vm_property_accessor.h"
#include "vsphere/conversion/machine_config/device_collections.h"
#include "vsphere/records/device_records.h"
#include "vsphere/vocabulary/virtualization_kinds.h"
#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

// "runtime.powerState".
VMPowerState ReadPowerState(VMPropertyAccessor& machine);
// "guest.ipAddress".
std::string ReadGuestIpAddress(VMPropertyAccessor& machine);
// A text or a flag of the object; none when absent or of another type.
std::optional<std::string> ReadTextProperty(VixPropertyAccessor& object, const std::string& path);
std::optional<bool> ReadFlagProperty(VixPropertyAccessor& object, const std::string& path);
// The firmware a "config.firmware" text names: "efi" EFI, anything else BIOS.
VMFirmwareType FirmwareTypeOfText(const std::string& text);
// "layoutEx.file", each entry with a value.
std::vector<MachineFileRecord> ReadMachineFiles(VMPropertyAccessor& machine);
// "config.hardware.device" sorted into device objects whose disks share the areas.
DeviceCollections ReadMachineDevices(VMPropertyAccessor& machine, const std::shared_ptr<VixDiskAreas>& areas);
// The names of the machine's "availableField" definitions with the key, in
// their order; 0x53007A when the machine has no such property.
std::vector<std::string> ReadCustomFieldNames(VixSupp& session, const std::string& machineId, std::int32_t key);

}  // namespace VirtualWareRaw
