/*
 * Turns one configuration read into a filled machine record and, on request, device objects.
 */
#include "vsphere/vm/object/vm_config_reader.h"

#include <optional>
#include <vector>

#include "vsphere/conversion/machine_config/machine_config_reads.h"

namespace VirtualWareRaw {

void ReadVirtualMachineConfig(VixSupp& session, const VixApiVersion& version, const ManagedObjectReference& object,
                              VirtualMachine& machine, DeviceCollections* devices,
                              const std::shared_ptr<VixDiskAreas>& areas) {
  std::optional<std::vector<DeviceRecord>> records;
  ReadMachineConfig(session, version, object, machine, devices != nullptr ? &records : nullptr);
  // Without a device list in the answer the caller's collections keep their contents; an empty
  // list does replace them.
  if (devices != nullptr && records) *devices = CollectDevices(*records, areas);
}

}  // namespace VirtualWareRaw
