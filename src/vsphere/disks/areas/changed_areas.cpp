// Changed block tracking: the areas of a disk changed since a change id,
// asked page by page from the start of the disk.

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/connection/calls/disk_calls.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"
#include "vsphere/conversion/disk_block_replies.h"

namespace VirtualWareRaw {
namespace {


void TraceChangedAreas(const std::wstring& text) { TraceLine(Common::TRACE_LEVEL_DEBUG, text); }

}  // namespace

std::vector<ChangedArea> VixDiskAreas::GetChangedAreas(std::int32_t key, const std::string& changeId) {
  SAFE_ASSERT(GetSupp() && "supp");
  // "*": every area in use, for a disk never read before.
  const std::string since = changeId.empty() ? std::string("*") : changeId;

  TraceChangedAreas(Common::Format(std::wstring(L"Get changed areas for id={0} for device {1}"), changeId,
                                   static_cast<long long>(key)));
  const DiskDeviceInfo device = FindDeviceByKey(key);
  TraceChangedAreas(Common::Format(std::wstring(L"Device changeId={0}"), device.ChangeId));

  std::vector<ChangedArea> areas;
  std::int64_t offset = 0;
  while (offset < device.Capacity) {
    const std::optional<ChangedAreasPage> page = ReadChangedAreasPage(
        Calls::QueryChangedDiskAreas(Session(), Id(), snapshotId_, key, offset, since,
                                     CallError(COMMON_ERROR_LOCATION, kChangedAreasErrorCode,
                                               Common::Msg::VsphereAreasChangedAreasFailed, kFaultText)));
    // A reply without a page is read as an empty page: nothing more to tell.
    if (!page) break;
    areas.insert(areas.end(), page->Areas.begin(), page->Areas.end());
    const std::int64_t next = page->StartOffset + page->Length;
    // A page that does not move forward would be asked for again and again.
    if (next <= offset) break;
    offset = next;
  }
  TraceChangedAreas(Common::Format(std::wstring(L"Got {0} changed areas"), static_cast<unsigned long long>(areas.size())));
  return areas;
}

}  // namespace VirtualWareRaw
