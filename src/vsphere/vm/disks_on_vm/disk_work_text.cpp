/*
 * Gives the disk operations one shared refusal error and one trace channel, so they need not
 * repeat the error code, trace level or trace code.
 */
#include "vsphere/vm/disks_on_vm/disk_work_text.h"

#include "core/error/trace.h"

namespace VirtualWareRaw {
namespace {

constexpr int kDiskTraceLevel = 2;
constexpr std::uint32_t kDiskTraceCode = 73;

}  // namespace

CallError CreateHardDiskRefused() {
  return CallError(COMMON_ERROR_LOCATION, kCreateHardDiskErrorCode, Common::Msg::VsphereCreateHardDiskFailed);
}

void TraceDiskStep(const std::wstring& text) { Common::TraceEvent(kDiskTraceLevel, kDiskTraceCode, 0, text); }

}  // namespace VirtualWareRaw
