#pragma once

// The disk manager's replies about a disk file read into plain records
// (records/disk_block_records.h).

#include <optional>
#include <vector>

#include "vsphere/records/disk_block_records.h"

class ns1__HostDiskManagerLeaseInfo;
class ns1__HostDiskBlockInfo;

namespace VirtualWareRaw {

// The lease of the reply; none when it names no lease.
std::optional<DiskLeaseGrant> ReadDiskLeaseGrant(const ns1__HostDiskManagerLeaseInfo& reply);

// The figures of a block map reply, without its map.
HostDiskBlockInfo ReadDiskBlockFigures(const ns1__HostDiskBlockInfo& reply);
// The map of a block map reply in its order; a missing entry is skipped and
// a missing extent reported and skipped.
std::vector<HostDiskBlockInfoMapping> ReadDiskBlockMap(const ns1__HostDiskBlockInfo& reply);

}  // namespace VirtualWareRaw
