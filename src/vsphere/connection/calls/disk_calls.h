#pragma once

// The vim25 calls on the contents of disks: the disk manager's leases and
// block maps of a snapshot's disk files, a machine's changed areas, and a
// disk's geometry. Each runs under one re-log-in and raises through the
// caller's CallError when the server refuses it.

#include <cstdint>
#include <string>

#include "vsphere/connection/calls/call_error.h"

class ns1__HostDiskManagerLeaseInfo;
class ns1__HostDiskBlockInfo;
class ns1__DiskChangeInfo;
class ns1__HostDiskDimensionsChs;

namespace VirtualWareRaw {

class VixSupp;

namespace Calls {

// AcquireLease of the disk manager for the snapshot's disk file.
ns1__HostDiskManagerLeaseInfo* AcquireLease(VixSupp& session, const std::string& diskManagerId,
                                        const std::string& snapshotId, const std::string& diskPath,
                                        const CallError& refused);
// RenewLease, ReleaseLease of a disk-manager lease.
void RenewLease(VixSupp& session, const std::string& leaseId, const CallError& refused);
void ReleaseLease(VixSupp& session, const std::string& leaseId, const CallError& refused);
// LeaseMapDiskRegion from the start, as much as the server chooses to describe.
ns1__HostDiskBlockInfo* LeaseMapDiskRegion(VixSupp& session, const std::string& leaseId, std::int64_t mapStart,
                                           const CallError& refused);
// QueryChangedDiskAreas of the machine's disk in the snapshot since the
// change id ("*": every area in use), from the offset.
ns1__DiskChangeInfo* QueryChangedDiskAreas(VixSupp& session, const std::string& vmId, const std::string& snapshotId,
                                           std::int32_t deviceKey, std::int64_t startOffset,
                                           const std::string& changeId, const CallError& refused);
// QueryVirtualDiskGeometry of the disk file in the datacenter; null when the server answers none.
ns1__HostDiskDimensionsChs* QueryVirtualDiskGeometry(VixSupp& session, const std::string& datacenterId,
                                                     const std::string& path, const CallError& refused);

}  // namespace Calls
}  // namespace VirtualWareRaw
