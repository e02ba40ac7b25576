#include "vsphere/vm/machine/enable_disk_uuid.h"

namespace VirtualWareRaw {

void EnableDiskUuid(VixVirtualMachine& machine) { machine.SetExtraConfiguration({{L"disk.EnableUUID", L"TRUE"}}); }

}  // namespace VirtualWareRaw
