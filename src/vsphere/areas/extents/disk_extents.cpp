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

// A cut extent of invalid input may have nothing left.
void AppendRemainder(std::vector<DiskExtent>& extents, DiskExtent first) {
  if (first.LogicalExtent.Length != 0) extents.push_back(std::move(first));
}

// Takes the upper layout by value so that the merge can hand its growing
// accumulator over without copying every extent's storage id again.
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
    DiskExtent upExtent = CutExtent(ups[up], base);
    const DiskExtent lowExtent = CutExtent(lows[low], base);
    if (!EXTENT_CHECK(upExtent.LogicalExtent.Length && lowExtent.LogicalExtent.Length,
                      "upExtent.LogicalExtent.Length && outExtent.LogicalExtent.Length")) {
      // Unsorted or overlapping input: skip what lies behind the base.
      if (upExtent.LogicalExtent.Length == 0) ++up;
      if (lowExtent.LogicalExtent.Length == 0) ++low;
      continue;
    }
    if (lowExtent.LogicalExtent.Start < upExtent.LogicalExtent.Start) {
      DiskExtent out = lowExtent;
      out.LogicalExtent.Length =
          std::min(upExtent.LogicalExtent.Start - lowExtent.LogicalExtent.Start, lowExtent.LogicalExtent.Length);
      EXTENT_CHECK(out.LogicalExtent.Length && out.LogicalExtent.Length <= lowExtent.LogicalExtent.Length,
                   "resBlockLen && resBlockLen <= outExtent.LogicalExtent.Length");
      base = ExtentEnd(out);
      result.Extents.push_back(std::move(out));
    } else {
      const std::uint64_t length =
          std::min(ExtentEnd(lowExtent) - upExtent.LogicalExtent.Start, upExtent.LogicalExtent.Length);
      EXTENT_CHECK(length && length <= upExtent.LogicalExtent.Length,
                   "resBlockLen && resBlockLen <= upExtent.LogicalExtent.Length");
      upExtent.LogicalExtent.Length = length;
      base = ExtentEnd(upExtent);
      result.Extents.push_back(std::move(upExtent));
    }
    if (base >= ExtentEnd(ups[up])) ++up;
    if (base >= ExtentEnd(lows[low])) ++low;
  }

  // Only one list can have a remainder: its current extent from the base on,
  // then the rest as they are.
  if (up < ups.size()) {
    AppendRemainder(result.Extents, CutExtent(ups[up], base));
    std::move(ups.begin() + static_cast<std::ptrdiff_t>(up) + 1, ups.end(), std::back_inserter(result.Extents));
  } else if (low < lows.size()) {
    AppendRemainder(result.Extents, CutExtent(lows[low], base));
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
  if (!EXTENT_CHECK(!IsOutside(extent.LogicalExtent, base), "!IsOutside(diskExtent.LogicalExtent, currentBaseAddress)")) {
    // Nothing of the extent is left from the base on.
    DiskExtent empty = extent;
    empty.LogicalExtent = {base, 0};
    return empty;
  }
  if (extent.LogicalExtent.Start >= base) return extent;
  const std::uint64_t newLength = ExtentEnd(extent) - base;
  EXTENT_CHECK(newLength && newLength < extent.LogicalExtent.Length,
               "newLength && newLength < extent.LogicalExtent.Length");
  DiskExtent cut = extent;
  cut.LogicalExtent = {base, newLength};
  cut.PhysicalStart += extent.LogicalExtent.Length - newLength;
  return cut;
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
