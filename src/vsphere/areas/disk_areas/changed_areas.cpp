// Changed block tracking: the areas of a disk changed since a change id,
// asked page by page from the start of the disk.

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/areas/disk_areas/vix_disk_areas.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

constexpr std::uint32_t kChangedAreasTraceCode = 73;

void TraceChangedAreas(const std::wstring& text) { Common::TraceEvent(1, kChangedAreasTraceCode, 0, text); }

}  // namespace

std::vector<ChangedArea> VixDiskAreas::GetChangedAreas(std::int32_t key, const std::string& changeId) {
  SAFE_ASSERT(GetSupp() && "supp");
  ManagedObjectReference machine(TypeNames::kVirtualMachine, Id());
  ManagedObjectReference snapshot(TypeNames::kVirtualMachineSnapshot, snapshotId_);
  ns1__QueryChangedDiskAreasRequestType request;
  request._USCOREthis = &machine;
  request.snapshot = &snapshot;
  request.deviceKey = key;
  request.startOffset = 0;
  // "*": every area in use, for a disk never read before.
  request.changeId = changeId.empty() ? std::string("*") : changeId;

  TraceChangedAreas(Common::Format(std::wstring(L"Get changed areas for id={0} for device {1}"), changeId,
                                   static_cast<long long>(key)));
  const DiskDeviceInfo device = FindDeviceByKey(key);
  TraceChangedAreas(Common::Format(std::wstring(L"Device changeId={0}"), device.ChangeId));

  std::vector<ChangedArea> areas;
  while (request.startOffset < device.Capacity) {
    _ns1__QueryChangedDiskAreasResponse response;
    const Common::Error error = Session().Call(&VimBindingProxy::QueryChangedDiskAreas, &request, response,
                                               CreateSoapFaultControl(0, 1));
    if (error.IsSet()) {
      const std::wstring text =
          Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereAreasChangedAreasFailed)),
                         Session().GetLastFaultText());
      throw Common::Error(COMMON_ERROR_LOCATION, kChangedAreasErrorCode, text.c_str()).SetCause(error);
    }
    // A reply without a page is read as an empty page: nothing more to tell.
    const ns1__DiskChangeInfo* page = response.returnval;
    if (page == nullptr || page->changedArea.empty()) break;
    for (const ns1__DiskChangeExtent* area : page->changedArea)
      if (area != nullptr) areas.push_back({area->start, area->length});
    const std::int64_t next = page->startOffset + page->length;
    // A page that does not move forward would be asked for again and again.
    if (next <= request.startOffset) break;
    request.startOffset = next;
  }
  TraceChangedAreas(Common::Format(std::wstring(L"Got {0} changed areas"), static_cast<unsigned long long>(areas.size())));
  return areas;
}

}  // namespace VirtualWareRaw
