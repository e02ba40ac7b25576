#pragma once

// The description of a virtual machine, or of a machine state kept by a
// snapshot, with its device objects: the record as the configuration read
// fills it, and the devices made of the device records it brings.

#include <memory>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/records/api_version.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vm/object/device_collections.h"

namespace VirtualWareRaw {

// The object is a "VirtualMachine" or a "VirtualMachineSnapshot"; the
// record's id stays the caller's. Devices, when wanted and present, replace
// the collections; their disks share the areas. Errors of the read pass
// through, and then the devices are not touched.
void ReadVirtualMachineConfig(VixSupp& session, const VixApiVersion& version, const ManagedObjectReference& object,
                              VirtualMachine& machine, DeviceCollections* devices,
                              const std::shared_ptr<VixDiskAreas>& areas = {});

}  // namespace VirtualWareRaw
