/*
 * Asks the disk manager's lease service which regions of a snapshot's disk are mapped, and turns
 * its replies into plain records. AcquireLease comes first, since the lease id it returns is what
 * RequestMapDiskRegion addresses its request to. Both send through CallRegionRequest, so a refused
 * call and a reply without its content end in the same kind of error. MakeDiskExtent then turns a
 * mapped extent into a piece of a disk layout, with a storage id such as SelectExternalStorageId
 * picks from a set of candidates.
 */
#include "vsphere/areas/leases/disk_region_requests.h"

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "platform/system/ascii_text.h"
#include "soapH.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/leases/lease_extra_log.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// The block-list service of the disk manager, by the kind of server.
constexpr char kVCenterDiskManagerId[] = "DiskManager";
constexpr char kHostDiskManagerId[] = "ha-blklist-service";

// Takes the session's last fault text at the moment it is called, so build the error before the
// session is used for anything else.
Common::Error RegionRequestError(const Common::ErrorLocation& location, VixSupp& session) {
  const std::wstring text = Common::Format(
      std::wstring(Common::GetLocalizedString(Common::Msg::VsphereUsedAreasOnStorageFailed)), session.GetLastFaultText());
  return Common::Error(location, kUsedAreasErrorCode, text.c_str());
}

// Request and Response are deduced from the proxy operation as well as from the arguments, so a
// mismatched pair does not compile. A normal return means only that the call succeeded: returnval
// may still be null, and the callers check it.
template <class Request, class Response>
void CallRegionRequest(VixSupp& session, int (VimBindingProxy::*operation)(Request*, Response&), Request& request,
                       Response& response) {
  const Common::Error error = session.Call(operation, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw RegionRequestError(COMMON_ERROR_LOCATION, session).SetCause(error);
}

void LogExtraValue(const char* name, long long value) { LogExtra(std::string(name) + " " + std::to_string(value)); }

}  // namespace

// The object that answers depends on the server: one manager id for a vCenter, another for a
// standalone host. Throws when the call fails or the reply has no lease, so a returned descriptor
// stems from a real lease reference.
VixLeaseDescriptor AcquireLease(VixSupp& session, const std::string& snapshotId, const std::string& diskPath) {
  ManagedObjectReference manager(TypeNames::kHostDiskManager,
                                 session.IsVirtualCenter() ? kVCenterDiskManagerId : kHostDiskManagerId);
  ManagedObjectReference snapshot(TypeNames::kVirtualMachineSnapshot, snapshotId);
  ns1__AcquireLeaseRequestType request;
  request._USCOREthis = &manager;
  request.snapshot = &snapshot;
  request.diskPath = diskPath;
  _ns1__AcquireLeaseResponse leaseResponse;
  CallRegionRequest(session, &VimBindingProxy::AcquireLease, request, leaseResponse);
  // Without its lease there is nothing to keep: fail as a refused request would.
  if (!SAFE_ASSERT(leaseResponse.returnval) || !SAFE_ASSERT(leaseResponse.returnval->lease)) {
    throw RegionRequestError(COMMON_ERROR_LOCATION, session);
  }

  VixLeaseDescriptor lease;  // the default time-out unless the reply gives one
  // Only the text of the reference is kept; RequestMapDiskRegion builds a full reference from it
  // again with the lease type name.
  lease.LeaseID = leaseResponse.returnval->lease->__item;
  if (leaseResponse.returnval->leaseTimeout != nullptr) lease.LeaseTimeoutSeconds = *leaseResponse.returnval->leaseTimeout;
  LogExtra("VixLeaseDescriptor::LeaseID " + lease.LeaseID);
  LogExtraValue("VixLeaseDescriptor::LeaseTimeoutSeconds", lease.LeaseTimeoutSeconds);
  return lease;
}

// One call fetches one region from mapStart on. The reply's own mapStart and mapLength are passed
// back, as they and not the request tell what was described.
HostDiskBlockInfo RequestMapDiskRegion(VixSupp& session, const VixLeaseDescriptor& lease, std::int64_t mapStart) {
  ManagedObjectReference leaseReference(TypeNames::kHostDiskManagerLease, lease.LeaseID);
  ns1__LeaseMapDiskRegionRequestType request;
  request._USCOREthis = &leaseReference;
  request.mapStart = mapStart;
  // The server chooses how much one reply describes.
  request.mapLength = 0;
  _ns1__LeaseMapDiskRegionResponse diskRegionResponse;
  CallRegionRequest(session, &VimBindingProxy::LeaseMapDiskRegion, request, diskRegionResponse);
  if (!SAFE_ASSERT(diskRegionResponse.returnval)) throw RegionRequestError(COMMON_ERROR_LOCATION, session);

  const ns1__HostDiskBlockInfo& reply = *diskRegionResponse.returnval;
  LogExtraValue("HostDiskBlockInfo::size", reply.size);
  LogExtraValue("HostDiskBlockInfo::granularity", reply.granularity);
  LogExtraValue("HostDiskBlockInfo::minBlockSize", reply.minBlockSize);
  LogExtraValue("HostDiskBlockInfo::mapStart", reply.mapStart);
  LogExtraValue("HostDiskBlockInfo::mapLength", reply.mapLength);

  // Copied field by field so that the result does not depend on the lifetime of the binding's
  // reply objects.
  HostDiskBlockInfo info;
  info.size = reply.size;
  info.granularity = reply.granularity;
  info.minBlockSize = reply.minBlockSize;
  info.provisionBlockSize = reply.provisionBlockSize;
  info.mapStart = reply.mapStart;
  info.mapLength = reply.mapLength;
  info.map.reserve(reply.map.size());
  for (const ns1__HostDiskBlockInfoMapping* mapping : reply.map) {
    // A null mapping is dropped without a report, a null extent below is reported and dropped. A
    // mapping left with no extents still stays in the map.
    if (mapping == nullptr) continue;
    HostDiskBlockInfoMapping& copy = info.map.emplace_back();
    copy.element = mapping->element;
    copy.extent.reserve(mapping->extent.size());
    for (const ns1__HostDiskBlockInfoExtent* hostDiskBlockInfoExtent : mapping->extent) {
      if (!SAFE_ASSERT(hostDiskBlockInfoExtent)) continue;
      const ns1__HostDiskBlockInfoExtent& extent = *hostDiskBlockInfoExtent;
      // Filled by position, so the order here has to follow the field order of
      // HostDiskBlockInfoExtent.
      copy.extent.push_back({extent.logicalStart, extent.physicalStart, extent.length, extent.readOnly, extent.lazyZero});
    }
  }
  return info;
}

// Values keep their unit; only the sign is dropped. The casts expect non-negative input, as -1
// would become 18446744073709551615. The lazyZero flag is logged but not carried into the result.
DiskExtent MakeDiskExtent(const HostDiskBlockInfoExtent& extent, StorageType type, const std::wstring& storageId) {
  LogExtraValue("HostDiskBlockInfoExtent::logicalStart", extent.logicalStart);
  LogExtraValue("HostDiskBlockInfoExtent::physicalStart", extent.physicalStart);
  LogExtraValue("HostDiskBlockInfoExtent::length", extent.length);
  LogExtraValue("HostDiskBlockInfoExtent::lazyZero", extent.lazyZero ? 1 : 0);
  DiskExtent result;
  result.Storage = {type, storageId};
  result.LogicalExtent = {static_cast<std::uint64_t>(extent.logicalStart), static_cast<std::uint64_t>(extent.length)};
  result.PhysicalStart = static_cast<std::uint64_t>(extent.physicalStart);
  return result;
}

// Cuts at the first '.' or ':' only: "naa.6001:02" gives "6001:02". Without a separator, or with
// nothing after it ("6001", "naa."), the result is empty, which SelectExternalStorageId treats as
// no id.
std::string StripStorageIdPrefix(const std::string& id) {
  const std::size_t separator = id.find_first_of(".:");
  if (separator == std::string::npos || separator + 1 == id.size()) return {};
  return id.substr(separator + 1);
}

// The set makes the text independent of insertion order and free of duplicates: "b" and "a" give
// "a/b". An empty set gives an empty text.
std::string JoinExternalStorageIds(const std::set<std::string>& ids) {
  std::string joined;
  for (const std::string& id : ids) {
    if (!joined.empty()) joined += '/';
    joined += id;
  }
  return joined;
}

// Local storage has no external id, and Nfs takes the first of the set, with exactly one expected.
// Iscsi searches for the id that names the same unit as the element, whatever the prefixes. An
// empty result means that no id was found, except for Local, where it is the normal answer.
std::wstring SelectExternalStorageId(StorageType type, const std::set<std::string>& IDs, const std::string& element) {
  switch (type) {
    case StorageType::Local:
      SAFE_ASSERT(IDs.empty());
      return {};
    case StorageType::Nfs:
      SAFE_ASSERT(IDs.size() == 1);
      return IDs.empty() ? std::wstring() : Common::Utf8ToWString(*IDs.begin());
    case StorageType::Iscsi: {
      // An empty stripped text names no unit: it must not match another empty one.
      const std::string strippedLogicalID = StripStorageIdPrefix(element);
      if (!SAFE_ASSERT(strippedLogicalID.size())) break;
      for (const std::string& id : IDs) {
        const std::string strippedCurrentID = StripStorageIdPrefix(id);
        if (!SAFE_ASSERT(strippedCurrentID.size())) continue;
        // Letter case is ignored and the set's own spelling is returned, prefix included: element
        // "x.60A9" matches "naa.60a9" and yields "naa.60a9".
        if (Platform::EqualAsciiNoCase(strippedCurrentID, strippedLogicalID)) return Common::Utf8ToWString(id);
      }
      break;
    }
  }
  // Reached when Iscsi finds no match or has no usable element, or when the type is none of the
  // three cases; Local and Nfs have returned by then.
  SAFE_ASSERT(false);
  return {};
}

}  // namespace VirtualWareRaw
