#pragma once

// The two vim25 requests on which a disk file's block map rests, and the
// turning of the map's entries into DiskExtent records. A disk-manager lease
// is acquired for one disk file of a snapshot; under it the server tells,
// region by region, on which storage device each piece of the file lies.
// Both requests run on the caller's session under a fault control of no
// re-attempt and one re-log-in, and raise 0x530148 ("Failed to get the used
// disk areas on storage '{0}'.", {0} the session's last SOAP fault text)
// with the call's error as cause; a reply without its value raises the same
// error after the safe assert. Raw values go to LogExtra (lease_extra_log.h).

#include <cstdint>
#include <set>
#include <string>

#include "vsphere/disks/extents/disk_extents.h"
#include "vsphere/leases/vix_lease_keeper.h"
#include "vsphere/records/disk_block_records.h"

namespace VirtualWareRaw {

class VixSupp;

// A lease on one disk file of the snapshot, from the block-list service of
// the host ("ha-blklist-service") or of the vCenter ("DiskManager"). The
// time-out is 60 s when the reply gives none.
VixLeaseDescriptor AcquireLease(VixSupp& session, const std::string& snapshotId, const std::string& diskPath);

// The block map of the region starting at mapStart (bytes); the server
// chooses the region's length.
HostDiskBlockInfo RequestMapDiskRegion(VixSupp& session, const VixLeaseDescriptor& lease, std::int64_t mapStart);

DiskExtent MakeDiskExtent(const HostDiskBlockInfoExtent& extent, StorageType type, const std::wstring& storageId);

// The text after an id's first '.' or ':'; empty when there is none or
// nothing follows it.
std::string StripStorageIdPrefix(const std::string& id);

// The ids joined with "/" in set order, for log lines.
std::string JoinExternalStorageIds(const std::set<std::string>& ids);

// The storage id a map entry's element belongs to: none for local storage,
// the one export for NFS, and for iSCSI the first id (in set order) whose
// text after its prefix equals the element's, ignoring case. Empty, after a
// safe assert, when the ids do not fit the type or nothing matches.
std::wstring SelectExternalStorageId(StorageType type, const std::set<std::string>& IDs, const std::string& element);

}  // namespace VirtualWareRaw
