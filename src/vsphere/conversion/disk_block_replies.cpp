/*
 * Copies the server's block, lease, changed area and geometry replies into plain records, so
 * callers hold nothing that points into the SOAP objects. Each public reader first checks its
 * reply pointer and returns no value when it is null. The lease and block map readers also report
 * that case, while the other two stay silent.
 */
#include "vsphere/conversion/disk_block_replies.h"

#include "core/error/safe_assert.h"
#include "soapH.h"

namespace VirtualWareRaw {

namespace {

HostDiskBlockInfo ReadDiskBlockFigures(const ns1__HostDiskBlockInfo& reply) {
  HostDiskBlockInfo info;
  info.size = reply.size;
  info.granularity = reply.granularity;
  info.minBlockSize = reply.minBlockSize;
  info.provisionBlockSize = reply.provisionBlockSize;
  info.mapStart = reply.mapStart;
  info.mapLength = reply.mapLength;
  return info;
}

// The outer loop drops a null mapping silently, whereas the inner one reports a null extent before
// dropping it. The result can therefore be shorter than the reply, and positions need not match.
std::vector<HostDiskBlockInfoMapping> ReadDiskBlockMap(const ns1__HostDiskBlockInfo& reply) {
  std::vector<HostDiskBlockInfoMapping> map;
  map.reserve(reply.map.size());
  for (const ns1__HostDiskBlockInfoMapping* mapping : reply.map) {
    if (mapping == nullptr) continue;
    HostDiskBlockInfoMapping& copy = map.emplace_back();
    copy.element = mapping->element;
    copy.extent.reserve(mapping->extent.size());
    for (const ns1__HostDiskBlockInfoExtent* hostDiskBlockInfoExtent : mapping->extent) {
      if (!SAFE_ASSERT(hostDiskBlockInfoExtent)) continue;
      const ns1__HostDiskBlockInfoExtent& extent = *hostDiskBlockInfoExtent;
      copy.extent.push_back({extent.logicalStart, extent.physicalStart, extent.length, extent.readOnly, extent.lazyZero});
    }
  }
  return map;
}

}  // namespace

// The reports name the replies as they always have.
std::optional<DiskLeaseGrant> ReadDiskLeaseGrant(const ns1__HostDiskManagerLeaseInfo* reply) {
  if (!Common::CheckSafeAssert(reply != nullptr, "leaseResponse.returnval", __FILE__, __LINE__)) return std::nullopt;
  if (!Common::CheckSafeAssert(reply->lease != nullptr, "leaseResponse.returnval->lease", __FILE__, __LINE__)) {
    return std::nullopt;
  }
  DiskLeaseGrant grant;
  grant.leaseId = reply->lease->__item;
  // The timeout is optional in the reply; without it the record keeps its default.
  if (reply->leaseTimeout != nullptr) grant.timeoutSeconds = *reply->leaseTimeout;
  return grant;
}

std::optional<HostDiskBlockInfo> ReadDiskBlockInfo(const ns1__HostDiskBlockInfo* reply) {
  if (!Common::CheckSafeAssert(reply != nullptr, "diskRegionResponse.returnval", __FILE__, __LINE__)) {
    return std::nullopt;
  }
  HostDiskBlockInfo info = ReadDiskBlockFigures(*reply);
  info.map = ReadDiskBlockMap(*reply);
  return info;
}

std::optional<ChangedAreasPage> ReadChangedAreasPage(const ns1__DiskChangeInfo* page) {
  // An empty page counts as no page, so a returned value means the server listed at least one
  // entry.
  if (page == nullptr || page->changedArea.empty()) return std::nullopt;
  ChangedAreasPage read;
  for (const ns1__DiskChangeExtent* area : page->changedArea)
    if (area != nullptr) read.Areas.push_back({area->start, area->length});
  // The range comes from the page itself and is not worked out from the areas, so skipped entries
  // do not change it.
  read.StartOffset = page->startOffset;
  read.Length = page->length;
  return read;
}

std::optional<DiskGeometry> ReadDiskGeometry(const ns1__HostDiskDimensionsChs* reply) {
  if (reply == nullptr) return std::nullopt;
  return DiskGeometry{reply->cylinder, reply->head, reply->sector};
}

}  // namespace VirtualWareRaw
