#include "vsphere/conversion/machine_config/machine_reads.h"

#include "soapH.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/conversion/inventory/view_values.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {

VMPowerState ReadPowerState(VMPropertyAccessor& machine) {
  return FromNativePowerState(
      machine.GetDynamicPropertyThrow<ns1__VirtualMachinePowerState_>(VirtualMachineNames::kRuntimePowerState)->__item);
}

std::string ReadGuestIpAddress(VMPropertyAccessor& machine) {
  return machine.GetDynamicPropertyThrow<xsd__string>(VirtualMachineNames::kGuestIpAddress)->__item;
}

std::optional<std::string> ReadTextProperty(VixPropertyAccessor& object, const std::string& path) {
  const auto* text = detail::ValueAs<xsd__string>(object.GetProperty(path));
  if (text == nullptr) return std::nullopt;
  return text->__item;
}

std::optional<bool> ReadFlagProperty(VixPropertyAccessor& object, const std::string& path) {
  const auto* flag = detail::ValueAs<xsd__boolean>(object.GetProperty(path));
  if (flag == nullptr) return std::nullopt;
  return flag->__item;
}

VMFirmwareType FirmwareTypeOfText(const std::string& text) {
  return FromNativeFirmwareType(text == "efi" ? ns1__GuestOsDescriptorFirmwareType__efi
                                              : ns1__GuestOsDescriptorFirmwareType__bios);
}

std::vector<MachineFileRecord> ReadMachineFiles(VMPropertyAccessor& machine) {
  const auto* layout = machine.GetDynamicPropertyThrow<ns1__ArrayOfVirtualMachineFileLayoutExFileInfo>(
      VirtualMachineNames::kLayoutExFile);
  std::vector<MachineFileRecord> files;
  files.reserve(layout->VirtualMachineFileLayoutExFileInfo.size());
  for (const ns1__VirtualMachineFileLayoutExFileInfo* entry : layout->VirtualMachineFileLayoutExFileInfo) {
    if (entry != nullptr) files.push_back({entry->name, entry->type, entry->size});
  }
  return files;
}

DeviceCollections ReadMachineDevices(VMPropertyAccessor& machine, const std::shared_ptr<VixDiskAreas>& areas) {
  return CollectDevices(
      *machine.GetDynamicPropertyThrow<ns1__ArrayOfVirtualDevice>(VirtualMachineNames::kConfigHardwareDevice), areas);
}

std::vector<std::string> ReadCustomFieldNames(VixSupp& session, const std::string& machineId, std::int32_t key) {
  const auto* fields = detail::ValueAs<ns1__ArrayOfCustomFieldDef>(
      session.GetDynamicProperty(Ref::Vm(machineId), VirtualMachineNames::kAvailableField));
  if (fields == nullptr)
    throw MakePropertyError(COMMON_ERROR_LOCATION, machineId, VirtualMachineNames::kAvailableField);
  std::vector<std::string> names;
  for (const ns1__CustomFieldDef* field : fields->CustomFieldDef)
    if (field != nullptr && field->key == key) names.push_back(field->name);
  return names;
}

}  // namespace VirtualWareRaw
