#pragma once

// Where a virtual disk's bytes lie on the storage devices underneath it.
// A disk file is described by a DiskLayout: a header (path, size, geometry)
// and its mapped pieces, sorted by DiskExtentLess and free of logical
// overlaps. A disk that is a chain of files (a base disk and one delta per
// snapshot) yields one layout per file; MergeDiskExtents combines them into
// the disk as the guest sees it: the newest file's mapping wins, older files
// fill only its gaps, and pieces that continue each other are joined.
// Ranges that no extent covers hold no data. Everything works on values and
// raises nothing: broken input invariants are reported by safe asserts.

#include <cstdint>
#include <string>
#include <vector>

#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

struct StorageLocation {
  StorageType Type = StorageType::Local;
  // An NFS export's "remote host:remote path", an iSCSI unit name; empty for local storage.
  std::wstring ExternalStorageID;
};

// A byte range [Start, Start + Length) of the virtual disk.
struct LogicalRange {
  std::uint64_t Start = 0;
  std::uint64_t Length = 0;
};

// The base lies at or past the range's end.
inline bool IsOutside(const LogicalRange& range, std::uint64_t base) { return base >= range.Start + range.Length; }

struct DiskExtent {
  StorageLocation Storage;
  LogicalRange LogicalExtent;  // never empty in a valid extent
  std::uint64_t PhysicalStart = 0;  // on the storage device
};

// Heads and sectors are the low 8 bits of the server's values.
struct DiskLayoutGeometry {
  std::uint8_t Sectors = 0;
  std::uint8_t Heads = 0;
  std::uint64_t Cylinders = 0;
};

struct DiskLayout {
  std::wstring Path;  // "[datastore] folder/file.vmdk"
  std::uint32_t BlockSize = 0;  // 512 once filled
  std::uint64_t LastBlock = 0;  // Capacity / 512 - 1; 0 for an empty disk
  std::uint64_t Capacity = 0;   // bytes
  DiskLayoutGeometry Geometry;
  std::vector<DiskExtent> Extents;
};

// Orders by logical start, length, storage id (UTF-16 units, a proper prefix
// first), storage type and physical start.
bool DiskExtentLess(const DiskExtent& left, const DiskExtent& right);

void SortDiskExtents(DiskLayout& layout);

// The extent with its start moved up to the base, which must lie before the
// extent's end; unchanged when it already starts at or after the base.
DiskExtent CutExtent(const DiskExtent& extent, std::uint64_t base);

// The upper layout's mappings over the lower one's: lower extents fill only
// the upper one's gaps. The header is the upper one's, or the lower one's
// when the upper layout has no extents.
DiskLayout OverlayDiskLayouts(const DiskLayout& upper, const DiskLayout& lower);

// Joins, in place, each extent into its predecessor when both lie on the
// same storage id and continue each other logically and physically.
void JoinAdjacentExtents(std::vector<DiskExtent>& extents);

// The layout of a disk from the layouts of its backing chain, newest file
// first: the same as overlaying the files one over the next and joining the
// result, in one pass over all of them. The header is the newest file's that
// has extents, the oldest file's when none has. A file that is unsorted or
// overlaps itself is reported; its earlier extent keeps the overlapped part.
// An empty chain gives an empty layout.
DiskLayout MergeDiskExtents(const std::vector<DiskLayout>& chain);

}  // namespace VirtualWareRaw
