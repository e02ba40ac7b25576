/*
 * Sends one key, widened from UTF-8, through SetExtraConfiguration, which leaves the machine's
 * other keys as they are.
 */
#include "vsphere/vm/machine/enable_disk_uuid.h"

#include "core/strings/text_conversion.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {

void EnableDiskUuid(VixVirtualMachine& machine) {
  machine.SetExtraConfiguration({{Common::Utf8ToWString(VirtualMachineNames::kDiskEnableUUID), L"TRUE"}});
}

}  // namespace VirtualWareRaw
