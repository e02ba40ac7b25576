#include "vsphere/conversion/disk_block_replies.h"

#include "core/error/safe_assert.h"
#include "soapH.h"

namespace VirtualWareRaw {

std::optional<DiskLeaseGrant> ReadDiskLeaseGrant(const ns1__HostDiskManagerLeaseInfo& reply) {
  if (reply.lease == nullptr) return std::nullopt;
  DiskLeaseGrant grant;
  grant.leaseId = reply.lease->__item;
  if (reply.leaseTimeout != nullptr) grant.timeoutSeconds = *reply.leaseTimeout;
  return grant;
}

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

}  // namespace VirtualWareRaw
