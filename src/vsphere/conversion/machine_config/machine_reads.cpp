/*
 * Reads single properties of a machine through VMPropertyAccessor and turns them into enums, texts
 * and record lists. The reads count on GetDynamicPropertyThrow to throw when it has no value of
 * the requested type, and so use its result without a null check.
 */
#include "vsphere/conversion/machine_config/machine_reads.h"

#include "soapH.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/conversion/machine_config/device_list.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {

VMPowerState ReadPowerState(VMPropertyAccessor& machine) {
  return FromNativePowerState(
      machine.GetDynamicPropertyThrow<ns1__VirtualMachinePowerState_>(VirtualMachineNames::kRuntimePowerState)->__item);
}

std::string ReadGuestIpAddress(VMPropertyAccessor& machine) {
  return machine.GetDynamicPropertyThrow<xsd__string>(VirtualMachineNames::kGuestIpAddress)->__item;
}

// The comparison is exact and case-sensitive: "EFI" gives BIOS, as does an empty text.
VMFirmwareType FirmwareTypeOfText(const std::string& text) {
  return FromNativeFirmwareType(text == "efi" ? ns1__GuestOsDescriptorFirmwareType__efi
                                              : ns1__GuestOsDescriptorFirmwareType__bios);
}

std::vector<MachineFileRecord> ReadMachineFiles(VMPropertyAccessor& machine) {
  const auto* layout = machine.GetDynamicPropertyThrow<ns1__ArrayOfVirtualMachineFileLayoutExFileInfo>(
      VirtualMachineNames::kLayoutExFile);
  std::vector<MachineFileRecord> files;
  files.reserve(layout->VirtualMachineFileLayoutExFileInfo.size());
  // Null entries are left out, so the result can be shorter than the server's list and its
  // positions need not match.
  for (const ns1__VirtualMachineFileLayoutExFileInfo* entry : layout->VirtualMachineFileLayoutExFileInfo) {
    if (entry != nullptr) files.push_back({entry->name, entry->type, entry->size});
  }
  return files;
}

std::vector<DeviceRecord> ReadMachineDeviceRecords(VMPropertyAccessor& machine) {
  return ReadDeviceRecords(
      *machine.GetDynamicPropertyThrow<ns1__ArrayOfVirtualDevice>(VirtualMachineNames::kConfigHardwareDevice));
}

}  // namespace VirtualWareRaw
