#include "vsphere/areas/extents/disk_extents.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

#include "core/error/safe_assert.h"

// The checks name the broken invariant in the words of the code that
// tests it, so a report reads the same whichever helper found it.
#define EXTENT_CHECK(condition, text) ::Common::CheckSafeAssert(static_cast<bool>(condition), text, __FILE__, __LINE__)

namespace VirtualWareRaw {
namespace {

std::uint64_t ExtentEnd(const DiskExtent& extent) { return extent.LogicalExtent.Start + extent.LogicalExtent.Length; }

// Where an extent lies from a base on, without copying its storage id: the
// overlay looks at two cuts for every piece it emits.
struct ExtentCut {
  std::uint64_t start = 0;
  std::uint64_t length = 0;  // 0: nothing is left from the base on
  std::uint64_t physical = 0;
};

ExtentCut CutAt(const DiskExtent& extent, std::uint64_t base) {
  if (!EXTENT_CHECK(!IsOutside(extent.LogicalExtent, base), "!IsOutside(diskExtent.LogicalExtent, currentBaseAddress)")) {
    return {base, 0, extent.PhysicalStart};
  }
  if (extent.LogicalExtent.Start >= base) return {extent.LogicalExtent.Start, extent.LogicalExtent.Length, extent.PhysicalStart};
  const std::uint64_t newLength = ExtentEnd(extent) - base;
  EXTENT_CHECK(newLength && newLength < extent.LogicalExtent.Length,
               "newLength && newLength < extent.LogicalExtent.Length");
  return {base, newLength, extent.PhysicalStart + (extent.LogicalExtent.Length - newLength)};
}

DiskExtent Piece(StorageLocation storage, std::uint64_t start, std::uint64_t length, std::uint64_t physical) {
  return DiskExtent{std::move(storage), {start, length}, physical};
}

// Takes the upper layout by value so that the merge can hand its growing
// accumulator over, and upper extents emitted whole keep their storage ids
// instead of copying them.
DiskLayout OverlayExtentLists(DiskLayout upper, const DiskLayout& lower) {
  if (upper.Extents.empty()) return lower;
  if (lower.Extents.empty()) return upper;

  std::vector<DiskExtent> ups = std::move(upper.Extents);
  const std::vector<DiskExtent>& lows = lower.Extents;
  DiskLayout result = std::move(upper);
  result.Extents.clear();
  result.Extents.reserve((ups.size() + lows.size()) * 3 / 2);

  std::size_t up = 0;
  std::size_t low = 0;
  std::uint64_t base = std::min(ups.front().LogicalExtent.Start, lows.front().LogicalExtent.Start);
  while (up < ups.size() && low < lows.size()) {
    DiskExtent& upExtent = ups[up];
    const DiskExtent& lowExtent = lows[low];
    const ExtentCut upCut = CutAt(upExtent, base);
    const ExtentCut lowCut = CutAt(lowExtent, base);
    if (!EXTENT_CHECK(upCut.length && lowCut.length, "upExtent.LogicalExtent.Length && outExtent.LogicalExtent.Length")) {
      // Unsorted or overlapping input: skip what lies behind the base.
      if (upCut.length == 0) ++up;
      if (lowCut.length == 0) ++low;
      continue;
    }
    const std::uint64_t upEnd = ExtentEnd(upExtent);
    const std::uint64_t lowEnd = ExtentEnd(lowExtent);
    if (lowCut.start < upCut.start) {
      const std::uint64_t length = std::min(upCut.start - lowCut.start, lowCut.length);
      EXTENT_CHECK(length && length <= lowCut.length, "resBlockLen && resBlockLen <= outExtent.LogicalExtent.Length");
      result.Extents.push_back(Piece(lowExtent.Storage, lowCut.start, length, lowCut.physical));
      base = lowCut.start + length;
    } else {
      const std::uint64_t length = std::min(lowCut.start + lowCut.length - upCut.start, upCut.length);
      EXTENT_CHECK(length && length <= upCut.length, "resBlockLen && resBlockLen <= upExtent.LogicalExtent.Length");
      // The rest of the upper extent goes out whole: its id is not needed again.
      StorageLocation storage = length == upCut.length ? std::move(upExtent.Storage) : upExtent.Storage;
      result.Extents.push_back(Piece(std::move(storage), upCut.start, length, upCut.physical));
      base = upCut.start + length;
    }
    if (base >= upEnd) ++up;
    if (base >= lowEnd) ++low;
  }

  // Only one list can have a remainder: its current extent from the base on,
  // then the rest as they are.
  if (up < ups.size()) {
    const ExtentCut cut = CutAt(ups[up], base);
    if (cut.length != 0) result.Extents.push_back(Piece(std::move(ups[up].Storage), cut.start, cut.length, cut.physical));
    std::move(ups.begin() + static_cast<std::ptrdiff_t>(up) + 1, ups.end(), std::back_inserter(result.Extents));
  } else if (low < lows.size()) {
    const ExtentCut cut = CutAt(lows[low], base);
    if (cut.length != 0) result.Extents.push_back(Piece(lows[low].Storage, cut.start, cut.length, cut.physical));
    std::copy(lows.begin() + static_cast<std::ptrdiff_t>(low) + 1, lows.end(), std::back_inserter(result.Extents));
  }
  return result;
}

}  // namespace

bool DiskExtentLess(const DiskExtent& left, const DiskExtent& right) {
  return std::tie(left.LogicalExtent.Start, left.LogicalExtent.Length, left.Storage.ExternalStorageID,
                  left.Storage.Type, left.PhysicalStart) <
         std::tie(right.LogicalExtent.Start, right.LogicalExtent.Length, right.Storage.ExternalStorageID,
                  right.Storage.Type, right.PhysicalStart);
}

void SortDiskExtents(DiskLayout& layout) { std::sort(layout.Extents.begin(), layout.Extents.end(), DiskExtentLess); }

DiskExtent CutExtent(const DiskExtent& extent, std::uint64_t base) {
  const ExtentCut cut = CutAt(extent, base);
  return Piece(extent.Storage, cut.start, cut.length, cut.physical);
}

DiskLayout OverlayDiskLayouts(const DiskLayout& upper, const DiskLayout& lower) {
  return OverlayExtentLists(upper, lower);
}

void JoinAdjacentExtents(std::vector<DiskExtent>& extents) {
  if (extents.size() < 2) return;
  std::size_t current = 0;
  for (std::size_t forward = 1; forward < extents.size(); ++forward) {
    DiskExtent& kept = extents[current];
    DiskExtent& next = extents[forward];
    if (kept.Storage.ExternalStorageID == next.Storage.ExternalStorageID &&
        ExtentEnd(kept) == next.LogicalExtent.Start &&
        kept.PhysicalStart + kept.LogicalExtent.Length == next.PhysicalStart) {
      EXTENT_CHECK(kept.Storage.Type == next.Storage.Type, "currentIt->Storage.Type == forwardIt->Storage.Type");
      kept.LogicalExtent.Length += next.LogicalExtent.Length;
    } else {
      ++current;
      if (current != forward) extents[current] = std::move(next);
    }
  }
  extents.resize(current + 1);
  extents.shrink_to_fit();
}

DiskLayout MergeDiskExtents(const std::vector<DiskLayout>& chain) {
  if (chain.empty()) return {};
  DiskLayout merged;
  merged.Path = chain.front().Path;
  merged.BlockSize = chain.front().BlockSize;
  merged.LastBlock = chain.front().LastBlock;
  merged.Capacity = chain.front().Capacity;
  merged.Geometry = chain.front().Geometry;
  for (const DiskLayout& layout : chain) merged = OverlayExtentLists(std::move(merged), layout);
  JoinAdjacentExtents(merged.Extents);
  return merged;
}

}  // namespace VirtualWareRaw

#undef EXTENT_CHECK
