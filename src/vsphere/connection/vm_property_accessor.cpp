/*
 * Turns a machine's id and a property path into a live read through the session.
 */
#include "vsphere/connection/vm_property_accessor.h"

#include "vsphere/vocabulary/vsphere_names.h"

#include "core/error/safe_assert.h"
#include "vsphere/records/managed_object_reference.h"

namespace VirtualWareRaw {

xsd__anyType* VMPropertyAccessor::GetProperty(const std::string& path) {
  SAFE_ASSERT(session_);
  const ManagedObjectReference machine(TypeNames::kVirtualMachine, id_);
  return session_->GetDynamicProperty(machine, path);
}

std::vector<ns1__VirtualDevice*>& VMPropertyAccessor::ReadDeviceList() {
  // An absent property throws inside the call, so the pointer followed here is not null.
  return GetDynamicPropertyThrow<ns1__ArrayOfVirtualDevice>(VirtualMachineNames::kConfigHardwareDevice)->VirtualDevice;
}

}  // namespace VirtualWareRaw
