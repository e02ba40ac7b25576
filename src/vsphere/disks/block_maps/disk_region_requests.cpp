/*
 * Asks the server for a disk file's block map and turns the answer into the program's own records.
 * The lease from AcquireLease supplies the id that RequestMapDiskRegion sends, so the lease has to
 * come first. Both throw instead of returning a partly filled value. The remaining functions
 * contact no server: SelectExternalStorageId finds the full storage id for a map entry's element,
 * and MakeDiskExtent stores an id of that kind beside the entry's offsets.
 */
#include "vsphere/disks/block_maps/disk_region_requests.h"

#include <optional>

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "platform/system/ascii_text.h"
#include "vsphere/connection/calls/disk_calls.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/disk_block_replies.h"
#include "vsphere/leases/lease_extra_log.h"

namespace VirtualWareRaw {
namespace {

// The block-list service of the disk manager, by the kind of server.
constexpr char kVCenterDiskManagerId[] = "DiskManager";
constexpr char kHostDiskManagerId[] = "ha-blklist-service";

// A refused request; a reply without its answer fails the same way, without a cause.
CallError RegionRequestRefused(const Common::ErrorLocation& location) {
  return CallError(location, kUsedAreasErrorCode, Common::Msg::VsphereUsedAreasOnStorageFailed, kFaultText);
}

void LogExtraValue(const char* name, long long value) { LogExtra(std::string(name) + " " + std::to_string(value)); }

}  // namespace

VixLeaseDescriptor AcquireLease(VixSupp& session, const std::string& snapshotId, const std::string& diskPath) {
  // Built before the call because it serves two failures: the call receives it for a refusal, and
  // the same object is thrown when the reply holds no grant, so both show the same code and
  // message.
  const CallError refused = RegionRequestRefused(COMMON_ERROR_LOCATION);
  const std::optional<DiskLeaseGrant> grant = ReadDiskLeaseGrant(
      Calls::AcquireLease(session, session.IsVirtualCenter() ? kVCenterDiskManagerId : kHostDiskManagerId, snapshotId,
                          diskPath, refused));
  // Without its lease there is nothing to keep: fail as a refused request would.
  if (!grant) throw refused.For(session, {});

  VixLeaseDescriptor lease;  // the default time-out unless the reply gives one
  lease.LeaseID = grant->leaseId;
  if (grant->timeoutSeconds) lease.LeaseTimeoutSeconds = *grant->timeoutSeconds;
  LogExtra("VixLeaseDescriptor::LeaseID " + lease.LeaseID);
  LogExtraValue("VixLeaseDescriptor::LeaseTimeoutSeconds", lease.LeaseTimeoutSeconds);
  return lease;
}

HostDiskBlockInfo RequestMapDiskRegion(VixSupp& session, const VixLeaseDescriptor& lease, std::int64_t mapStart) {
  const CallError refused = RegionRequestRefused(COMMON_ERROR_LOCATION);
  std::optional<HostDiskBlockInfo> info =
      ReadDiskBlockInfo(Calls::LeaseMapDiskRegion(session, lease.LeaseID, mapStart, refused));
  if (!info) throw refused.For(session, {});

  // These are the values of the reply; the requested mapStart is not logged, so the region shown
  // is the one the server reports.
  LogExtraValue("HostDiskBlockInfo::size", info->size);
  LogExtraValue("HostDiskBlockInfo::granularity", info->granularity);
  LogExtraValue("HostDiskBlockInfo::minBlockSize", info->minBlockSize);
  LogExtraValue("HostDiskBlockInfo::mapStart", info->mapStart);
  LogExtraValue("HostDiskBlockInfo::mapLength", info->mapLength);
  // The explicit move is needed because *info is not a plain local name, and a return would
  // otherwise copy the whole map.
  return std::move(*info);
}

DiskExtent MakeDiskExtent(const HostDiskBlockInfoExtent& extent, StorageType type, const std::wstring& storageId) {
  LogExtraValue("HostDiskBlockInfoExtent::logicalStart", extent.logicalStart);
  LogExtraValue("HostDiskBlockInfoExtent::physicalStart", extent.physicalStart);
  LogExtraValue("HostDiskBlockInfoExtent::length", extent.length);
  // lazyZero ends here: it is logged, but DiskExtent has no field for it.
  LogExtraValue("HostDiskBlockInfoExtent::lazyZero", extent.lazyZero ? 1 : 0);
  DiskExtent result;
  result.Storage = {type, storageId};
  // The casts do no range check, so offsets and length must be zero or more.
  result.LogicalExtent = {static_cast<std::uint64_t>(extent.logicalStart), static_cast<std::uint64_t>(extent.length)};
  result.PhysicalStart = static_cast<std::uint64_t>(extent.physicalStart);
  return result;
}

std::string StripStorageIdPrefix(const std::string& id) {
  const std::size_t separator = id.find_first_of(".:");
  // For "a.b:c" the separator is at 1 and the result is "b:c"; for "a." it is the last character,
  // so the result is empty.
  if (separator == std::string::npos || separator + 1 == id.size()) return {};
  return id.substr(separator + 1);
}

std::string JoinExternalStorageIds(const std::set<std::string>& ids) {
  std::string joined;
  for (const std::string& id : ids) {
    // Testing the text built so far avoids a leading slash: "a" and "b" give "a/b", a single id
    // stays as it is.
    if (!joined.empty()) joined += '/';
    joined += id;
  }
  return joined;
}

std::wstring SelectExternalStorageId(StorageType type, const std::set<std::string>& IDs, const std::string& element) {
  switch (type) {
    case StorageType::Local:
      SAFE_ASSERT(IDs.empty());
      return {};
    case StorageType::Nfs:
      SAFE_ASSERT(IDs.size() == 1);
      // With several ids the assert reports it and the first in set order is still used.
      return IDs.empty() ? std::wstring() : Common::Utf8ToWString(*IDs.begin());
    case StorageType::Iscsi: {
      // An empty stripped text names no unit: it must not match another empty one.
      const std::string strippedLogicalID = StripStorageIdPrefix(element);
      // This break leaves the switch, so the final assert reports the failed lookup as well.
      if (!SAFE_ASSERT(strippedLogicalID.size())) break;
      for (const std::string& id : IDs) {
        const std::string strippedCurrentID = StripStorageIdPrefix(id);
        if (!SAFE_ASSERT(strippedCurrentID.size())) continue;
        // The comparison uses the stripped texts, but the id is returned with its prefix.
        if (Platform::EqualAsciiNoCase(strippedCurrentID, strippedLogicalID)) return Common::Utf8ToWString(id);
      }
      break;
    }
  }
  SAFE_ASSERT(false);
  return {};
}

}  // namespace VirtualWareRaw
