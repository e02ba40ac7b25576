/*
 * Reads one property of the machine live through the session, which must be set, and keeps nothing
 * between calls.
 */
#include "vsphere/vm/object/vm_property_accessor.h"

#include "core/error/safe_assert.h"
#include "vsphere/records/managed_object_reference.h"

namespace VirtualWareRaw {

xsd__anyType* VMPropertyAccessor::GetProperty(const std::string& path) {
  SAFE_ASSERT(session_);
  const ManagedObjectReference machine("VirtualMachine", id_);
  return session_->GetDynamicProperty(machine, path);
}

}  // namespace VirtualWareRaw
