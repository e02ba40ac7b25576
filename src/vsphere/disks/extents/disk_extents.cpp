#include "vsphere/disks/extents/disk_extents.h"

#include <algorithm>
#include <iterator>
#include <queue>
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

// Extends kept by the piece when the piece continues it on the same storage
// id, logically and physically.
bool ExtendWhenContinued(DiskExtent& kept, const StorageLocation& storage, std::uint64_t start, std::uint64_t length,
                         std::uint64_t physical) {
  if (kept.Storage.ExternalStorageID != storage.ExternalStorageID || ExtentEnd(kept) != start ||
      kept.PhysicalStart + kept.LogicalExtent.Length != physical) {
    return false;
  }
  EXTENT_CHECK(kept.Storage.Type == storage.Type, "currentIt->Storage.Type == forwardIt->Storage.Type");
  kept.LogicalExtent.Length += length;
  return true;
}

// One file of the chain during the sweep: its current extent and where that
// extent's own mapping begins (past the file's previous extent, should the
// file overlap itself).
struct ChainFileCursor {
  const std::vector<DiskExtent>* extents = nullptr;
  std::size_t index = 0;
  std::uint64_t from = 0;
  std::uint64_t previousEnd = 0;

  bool Done() const { return index >= extents->size(); }
  const DiskExtent& Current() const { return (*extents)[index]; }

  // Moves to the first extent, from the current one on, that still maps
  // something past `at`; reports extents that are empty or lie behind the
  // file's previous one.
  void SettlePast(std::uint64_t at) {
    for (; !Done(); ++index) {
      const DiskExtent& extent = Current();
      const std::uint64_t end = ExtentEnd(extent);
      const bool sound = EXTENT_CHECK(extent.LogicalExtent.Length != 0 && extent.LogicalExtent.Start >= previousEnd,
                                      "diskExtent.LogicalExtent.Length && previousEnd <= diskExtent.LogicalExtent.Start");
      if (!sound && (extent.LogicalExtent.Length == 0 || end <= previousEnd)) continue;
      from = std::max(extent.LogicalExtent.Start, previousEnd);
      if (end > at) return;
      previousEnd = end;
    }
  }
  void Next(std::uint64_t at) {
    previousEnd = std::max(previousEnd, ExtentEnd(Current()));
    ++index;
    SettlePast(at);
  }
};

// The chain's mapping in one pass over all files at once: the files wait in
// order of their current extent's start, those that cover the sweep point
// are ranked by age, and the newest of them maps the disk up to its extent's
// end or the next start of a waiting file, whichever comes first. Pieces
// that continue each other are joined as they are emitted.
std::vector<DiskExtent> SweepChain(const std::vector<DiskLayout>& chain) {
  std::vector<ChainFileCursor> files(chain.size());
  const auto laterStart = [&files](std::size_t a, std::size_t b) { return files[a].from > files[b].from; };
  const auto older = [](std::size_t a, std::size_t b) { return a > b; };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(laterStart)> waiting(laterStart);
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(older)> covering(older);
  for (std::size_t age = 0; age < chain.size(); ++age) {
    files[age].extents = &chain[age].Extents;
    files[age].SettlePast(0);
    if (!files[age].Done()) waiting.push(age);
  }

  std::vector<DiskExtent> out;
  std::uint64_t at = 0;
  for (;;) {
    for (;;) {
      if (!waiting.empty() && files[waiting.top()].from <= at) {
        covering.push(waiting.top());
        waiting.pop();
      } else if (!covering.empty() && ExtentEnd(files[covering.top()].Current()) <= at) {
        const std::size_t age = covering.top();
        covering.pop();
        files[age].Next(at);
        if (!files[age].Done()) waiting.push(age);
      } else {
        break;
      }
    }
    if (covering.empty()) {
      if (waiting.empty()) break;
      at = files[waiting.top()].from;
      continue;
    }
    const DiskExtent& source = files[covering.top()].Current();
    std::uint64_t until = ExtentEnd(source);
    if (!waiting.empty()) until = std::min(until, files[waiting.top()].from);
    const std::uint64_t physical = source.PhysicalStart + (at - source.LogicalExtent.Start);
    if (out.empty() || !ExtendWhenContinued(out.back(), source.Storage, at, until - at, physical)) {
      out.push_back(Piece(source.Storage, at, until - at, physical));
    }
    at = until;
  }
  out.shrink_to_fit();
  return out;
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
    DiskExtent& next = extents[forward];
    if (!ExtendWhenContinued(extents[current], next.Storage, next.LogicalExtent.Start, next.LogicalExtent.Length,
                             next.PhysicalStart)) {
      ++current;
      if (current != forward) extents[current] = std::move(next);
    }
  }
  extents.resize(current + 1);
  extents.shrink_to_fit();
}

DiskLayout MergeDiskExtents(const std::vector<DiskLayout>& chain) {
  if (chain.empty()) return {};
  // The header of the newest file that maps anything; the oldest one's when none does.
  const auto mapping = std::find_if(chain.begin(), chain.end(), [](const DiskLayout& layout) {
    return !layout.Extents.empty();
  });
  const DiskLayout& header = mapping != chain.end() ? *mapping : chain.back();
  DiskLayout merged;
  merged.Path = header.Path;
  merged.BlockSize = header.BlockSize;
  merged.LastBlock = header.LastBlock;
  merged.Capacity = header.Capacity;
  merged.Geometry = header.Geometry;
  merged.Extents = SweepChain(chain);
  return merged;
}

}  // namespace VirtualWareRaw

#undef EXTENT_CHECK
