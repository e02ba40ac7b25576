#pragma once

// Makes the machine's disks report their UUIDs to the guest
// ("disk.EnableUUID" = "TRUE" in its extra configuration), which guest-side
// tools need to match disks to the host's view of them.

#include "vsphere/vm/machine/vix_virtual_machine.h"

namespace VirtualWareRaw {

// Errors of the reconfiguration pass through.
void EnableDiskUuid(VixVirtualMachine& machine);

}  // namespace VirtualWareRaw
