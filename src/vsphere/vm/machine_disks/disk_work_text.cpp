/*
 * Builds the error for refused disk reconfigurations and sends progress lines to the layer trace
 * at information level.
 */
#include "vsphere/vm/machine_disks/disk_work_text.h"

#include "vsphere/connection/layer_trace.h"

namespace VirtualWareRaw {
CallError CreateHardDiskRefused() {
  return CallError(COMMON_ERROR_LOCATION, kCreateHardDiskErrorCode, Common::Msg::VsphereCreateHardDiskFailed);
}

void TraceDiskStep(const std::wstring& text) { TraceLine(Common::TRACE_LEVEL_INFORMATION, text); }

}  // namespace VirtualWareRaw
