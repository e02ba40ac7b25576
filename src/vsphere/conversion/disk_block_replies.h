#pragma once

// The replies about a disk's blocks read into plain records
// (records/disk_block_records.h, records/disk_area_records.h): the disk
// manager's lease and block maps, a machine's changed areas and a disk's
// geometry. A missing reply is reported by safe assertion where it is
// always a fault.

#include <optional>

#include "vsphere/records/disk_area_records.h"
#include "vsphere/records/disk_block_records.h"

class ns1__DiskChangeInfo;
class ns1__HostDiskBlockInfo;
class ns1__HostDiskDimensionsChs;
class ns1__HostDiskManagerLeaseInfo;

namespace VirtualWareRaw {

// The lease of the reply; none when there is no reply or it names no lease,
// both reported.
std::optional<DiskLeaseGrant> ReadDiskLeaseGrant(const ns1__HostDiskManagerLeaseInfo* reply);

// The figures and the map of a block map reply, the map in its order; a
// missing entry is skipped and a missing extent reported and skipped. None
// when there is no reply, reported.
std::optional<HostDiskBlockInfo> ReadDiskBlockInfo(const ns1__HostDiskBlockInfo* reply);

// The areas in the page's order, a missing one skipped; none when there is
// no page or it lists no area.
std::optional<ChangedAreasPage> ReadChangedAreasPage(const ns1__DiskChangeInfo* page);

// None when there is no reply.
std::optional<DiskGeometry> ReadDiskGeometry(const ns1__HostDiskDimensionsChs* reply);

}  // namespace VirtualWareRaw
