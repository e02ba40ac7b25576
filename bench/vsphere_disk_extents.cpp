// The merge of a 64-file disk chain with 100,000 extents in each file (a
// base disk mapped almost whole and 63 deltas of scattered 64 KiB grains on
// a 64 GiB local disk) into the layout the guest sees, against a plain
// sort-and-sweep over the same extents: all of them sorted by start, swept
// with a heap of the covering extents by file age, and the pieces that
// continue each other joined. Before timing, the two results are checked to
// be the same extents. Each side's peak memory is the growth of the
// process's peak resident set during its run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "paired_runs.h"
#include "vsphere/disks/extents/disk_extents.h"

namespace {

using VirtualWareRaw::DiskExtent;
using VirtualWareRaw::DiskLayout;

constexpr int kChainFiles = 64;
constexpr std::size_t kExtentsPerChainFile = 100000;
constexpr std::uint64_t kChainGrain = 64 * 1024;
constexpr std::uint64_t kChainGrains = 1 << 20;
constexpr std::uint64_t kDeviceTiB = std::uint64_t{1} << 40;

DiskExtent LocalDiskExtent(std::uint64_t start, std::uint64_t length, std::uint64_t physical) {
  DiskExtent extent;
  extent.Storage.Type = VirtualWareRaw::StorageType::Local;
  extent.LogicalExtent = {start, length};
  extent.PhysicalStart = physical;
  return extent;
}

// Newest file first. Each file lies in a terabyte of its own on the device,
// so only pieces of one file can continue each other.
const std::vector<DiskLayout>& SixtyFourFileChain() {
  static const std::vector<DiskLayout> chain = [] {
    std::vector<DiskLayout> files(kChainFiles);
    std::mt19937_64 random(20261215);
    std::vector<std::uint32_t> allGrains(kChainGrains);
    std::iota(allGrains.begin(), allGrains.end(), 0u);
    std::vector<std::uint32_t> picked;
    for (int f = 0; f + 1 < kChainFiles; ++f) {
      files[f].Path = L"[local] vm/vm-0000" + std::to_wstring(kChainFiles - 1 - f) + L".vmdk";
      picked.clear();
      std::sample(allGrains.begin(), allGrains.end(), std::back_inserter(picked), kExtentsPerChainFile, random);
      const std::uint64_t device = static_cast<std::uint64_t>(f + 2) * kDeviceTiB;
      for (std::size_t k = 0; k < picked.size(); ++k) {
        files[f].Extents.push_back(LocalDiskExtent(picked[k] * kChainGrain, kChainGrain, device + k * kChainGrain));
      }
    }
    // The base: slots of ten grains, every third one short of its last grain,
    // and a jump on the device every fourth slot.
    DiskLayout& base = files.back();
    base.Path = L"[local] vm/vm.vmdk";
    const std::uint64_t slot = 10 * kChainGrain;
    for (std::uint64_t i = 0; i < kExtentsPerChainFile; ++i) {
      const std::uint64_t length = i % 3 == 0 ? slot - kChainGrain : slot;
      base.Extents.push_back(LocalDiskExtent(i * slot, length, kDeviceTiB + i * slot + (i / 4) * kChainGrain));
    }
    return files;
  }();
  return chain;
}

// The peer: every extent tagged with its file's age, sorted by start, and
// swept with a heap of the extents covering the sweep point, newest on top.
std::vector<DiskExtent> SortAndSweepExtents(const std::vector<DiskLayout>& chain) {
  struct Tagged {
    const DiskExtent* extent;
    int age;  // 0: newest file
  };
  std::vector<Tagged> all;
  for (int age = 0; age < static_cast<int>(chain.size()); ++age) {
    for (const DiskExtent& extent : chain[age].Extents) all.push_back({&extent, age});
  }
  std::sort(all.begin(), all.end(), [](const Tagged& a, const Tagged& b) {
    return a.extent->LogicalExtent.Start < b.extent->LogicalExtent.Start;
  });
  const auto end = [](const Tagged& t) { return t.extent->LogicalExtent.Start + t.extent->LogicalExtent.Length; };
  const auto newerOnTop = [](const Tagged& a, const Tagged& b) { return a.age > b.age; };
  std::priority_queue<Tagged, std::vector<Tagged>, decltype(newerOnTop)> covering(newerOnTop);

  std::vector<DiskExtent> out;
  std::size_t next = 0;
  std::uint64_t at = 0;
  while (next < all.size() || !covering.empty()) {
    if (covering.empty()) at = std::max(at, all[next].extent->LogicalExtent.Start);
    while (next < all.size() && all[next].extent->LogicalExtent.Start <= at) covering.push(all[next++]);
    while (!covering.empty() && end(covering.top()) <= at) covering.pop();
    if (covering.empty()) continue;
    const Tagged top = covering.top();
    std::uint64_t until = end(top);
    if (next < all.size()) until = std::min(until, all[next].extent->LogicalExtent.Start);
    const DiskExtent& source = *top.extent;
    const std::uint64_t physical = source.PhysicalStart + (at - source.LogicalExtent.Start);
    DiskExtent* last = out.empty() ? nullptr : &out.back();
    if (last != nullptr && last->Storage.ExternalStorageID == source.Storage.ExternalStorageID &&
        last->LogicalExtent.Start + last->LogicalExtent.Length == at &&
        last->PhysicalStart + last->LogicalExtent.Length == physical) {
      last->LogicalExtent.Length += until - at;
    } else {
      DiskExtent piece = source;
      piece.LogicalExtent = {at, until - at};
      piece.PhysicalStart = physical;
      out.push_back(std::move(piece));
    }
    at = until;
  }
  return out;
}

bool SameMergedExtents(const std::vector<DiskExtent>& a, const std::vector<DiskExtent>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const DiskExtent& x, const DiskExtent& y) {
           return !VirtualWareRaw::DiskExtentLess(x, y) && !VirtualWareRaw::DiskExtentLess(y, x);
         });
}

// Peak resident set (VmHWM) in KiB; ResetExtentMergePeak starts a new measurement.
long ExtentMergePeakKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}
void ResetExtentMergePeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_MergeChainOf64FilesAgainstSortAndSweep(benchmark::State& state) {
  const std::vector<DiskLayout>& chain = SixtyFourFileChain();
  std::size_t merged = 0;
  {
    const DiskLayout ours = VirtualWareRaw::MergeDiskExtents(chain);
    if (!SameMergedExtents(ours.Extents, SortAndSweepExtents(chain))) return state.SkipWithError("the two results differ");
    merged = ours.Extents.size();
  }
  long oursPeak = 0;
  long peerPeak = 0;
  const auto measured = [](long& peak, auto&& run) {
    ResetExtentMergePeak();
    const long before = ExtentMergePeakKib();
    const bool ran = run();
    peak = std::max(peak, ExtentMergePeakKib() - before);
    return ran;
  };
  BenchPairs::RunTimedPairs(
      state,
      {[&] { return measured(oursPeak, [&] { return !VirtualWareRaw::MergeDiskExtents(chain).Extents.empty(); }); }},
      {[&] { return measured(peerPeak, [&] { return !SortAndSweepExtents(chain).empty(); }); }}, "ours_ms", "peer_ms");
  state.counters["extents_in"] = static_cast<double>(kChainFiles * kExtentsPerChainFile);
  state.counters["extents_out"] = static_cast<double>(merged);
  state.counters["ours_peak_MiB"] = static_cast<double>(oursPeak) / 1024;
  state.counters["peer_peak_MiB"] = static_cast<double>(peerPeak) / 1024;
}
BENCHMARK(BM_MergeChainOf64FilesAgainstSortAndSweep)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
