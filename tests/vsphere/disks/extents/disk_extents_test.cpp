// The combination of a disk chain's layouts: which file's mapping a byte of
// the disk ends up with, where pieces are joined, and the order of extents.

#include "vsphere/disks/extents/disk_extents.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "vsphere/disks/extents/assertion_reports.h"

namespace VirtualWareRaw {

// Readable failures: "[start,end)@physical id".
void PrintTo(const DiskExtent& extent, std::ostream* out) {
  *out << "[" << extent.LogicalExtent.Start << "," << extent.LogicalExtent.Start + extent.LogicalExtent.Length
       << ")@" << extent.PhysicalStart << " " << Common::WideToNarrow(extent.Storage.ExternalStorageID) << " type "
       << static_cast<int>(extent.Storage.Type);
}

// Equality comes from the ordering: two extents are equal when neither sorts before the other.
// DiskExtentLess looks at start, length, storage id, storage type and physical start, so all five
// have to match. It stands in the extents' own namespace because gtest and std::vector find it
// there by argument-dependent lookup when whole lists are compared.
bool operator==(const DiskExtent& left, const DiskExtent& right) {
  return !DiskExtentLess(left, right) && !DiskExtentLess(right, left);
}

}  // namespace VirtualWareRaw

namespace VsphereTest {
namespace {

using VirtualWareRaw::DiskExtent;
using VirtualWareRaw::DiskLayout;
using VirtualWareRaw::StorageType;
using Extents = std::vector<DiskExtent>;

// The piece [start, end) of the disk at the physical offset.
DiskExtent E(std::uint64_t start, std::uint64_t end, std::uint64_t physical, std::wstring id = L"nfs:/vol",
             StorageType type = StorageType::Nfs) {
  DiskExtent extent;
  extent.Storage = {type, std::move(id)};
  // The end is exclusive: E(100, 200, 0) has length 100, and E(95, 95, 7) is an empty extent. An
  // end below the start would wrap around to a huge length, as the subtraction is unsigned.
  extent.LogicalExtent = {start, end - start};
  extent.PhysicalStart = physical;
  return extent;
}

DiskLayout Layout(std::wstring path, Extents extents, std::uint64_t capacity = 1024) {
  DiskLayout layout;
  layout.Path = std::move(path);
  layout.BlockSize = 512;
  layout.Capacity = capacity;
  // The index of the last 512-byte block: a capacity of 1024 gives 1, and 4096 gives 7. The
  // capacity must be at least 512, as a smaller one wraps around below zero.
  layout.LastBlock = capacity / 512 - 1;
  layout.Geometry = {63, 255, capacity};
  layout.Extents = std::move(extents);
  return layout;
}

// In each case but the last, a key further down the order points the other way. E(0, 10, 9) has to
// sort before E(0, 11, 0) by its length although its physical start is larger, so a comparison
// that takes the keys in another order fails.
TEST(DiskExtentOrder, ComparesStartLengthIdTypeAndPhysicalStartInThatOrder) {
  struct Case {
    const char* name;
    DiskExtent smaller;
    DiskExtent larger;
  };
  const std::vector<Case> cases = {
      {"start first", E(0, 500, 9), E(1, 2, 0)},
      {"then length", E(0, 10, 9), E(0, 11, 0)},
      {"then id", E(0, 10, 9, L"b"), E(0, 10, 0, L"c")},
      {"a proper prefix first", E(0, 10, 9, L"iqn"), E(0, 10, 0, L"iqn.1")},
      {"id by UTF-16 units", E(0, 10, 9, L"\x00E9"), E(0, 10, 0, L"\xD83D\xDE00")},
      {"then type", E(0, 10, 9, L"x", StorageType::Nfs), E(0, 10, 0, L"x", StorageType::Iscsi)},
      {"then physical start", E(0, 10, 1), E(0, 10, 2)},
  };
  for (const Case& c : cases) {
    // Both directions are asked because a comparison that is true both ways would pass the first
    // check alone, and sorting with it is undefined behaviour.
    EXPECT_TRUE(VirtualWareRaw::DiskExtentLess(c.smaller, c.larger)) << c.name;
    EXPECT_FALSE(VirtualWareRaw::DiskExtentLess(c.larger, c.smaller)) << c.name;
  }
  // Two extents start at 0, so the sort has to fall back on the length to put [0,10) before
  // [0,50).
  DiskLayout layout = Layout(L"[ds] a.vmdk", {E(100, 200, 0), E(0, 50, 7), E(0, 10, 3)});
  VirtualWareRaw::SortDiskExtents(layout);
  EXPECT_EQ(layout.Extents, (Extents{E(0, 10, 3), E(0, 50, 7), E(100, 200, 0)}));
}

// The end stays where it is while both starts move by the same distance. Cutting [100,200)@5000 at
// 150 moves them by 50, which leaves [150,200)@5050. A base at or before the start changes
// nothing.
TEST(CutExtent, MovesTheStartUpToTheBaseAndThePhysicalStartWithIt) {
  struct Case {
    const char* name;
    std::uint64_t base;
    DiskExtent expected;
  };
  const DiskExtent extent = E(100, 200, 5000, L"iqn.a", StorageType::Iscsi);
  const std::vector<Case> cases = {
      {"base before the extent", 40, extent},
      {"base at its start", 100, extent},
      {"base inside", 150, E(150, 200, 5050, L"iqn.a", StorageType::Iscsi)},
      {"base on its last byte", 199, E(199, 200, 5099, L"iqn.a", StorageType::Iscsi)},
  };
  AssertionReports reports;
  for (const Case& c : cases) EXPECT_EQ(VirtualWareRaw::CutExtent(extent, c.base), c.expected) << c.name;
  // Has to be asked before the call below, whose base of 200 equals the exclusive end and is meant
  // to add a report.
  EXPECT_TRUE(reports.All().empty());

  // A base at or past the end leaves nothing, and says so.
  EXPECT_EQ(VirtualWareRaw::CutExtent(extent, 200).LogicalExtent.Length, 0u);
  // Has searches for a part of the reported text, so this string must stay in step with the
  // wording of the assertion in CutExtent.
  EXPECT_TRUE(reports.Has("!IsOutside(diskExtent.LogicalExtent, currentBaseAddress)"));
}

// A lower extent shows only where no upper one covers it, and its physical start moves with the
// cut. In the first case [50,200)@5000 is hidden up to 100, so [100,200) is left at 5000 + 50.
TEST(OverlayDiskLayouts, UpperMappingsWinAndLowerOnesFillTheGaps) {
  struct Case {
    const char* name;
    Extents upper;
    Extents lower;
    Extents expected;
  };
  // The overlay does not join its pieces. An upper [0,100) over lower extents ending at 30 and 50
  // comes out cut at those two ends, though not at the lower starts 20 and 40; joining them again
  // is the work of JoinAdjacentExtents. The terabyte case has offsets beyond 32 bits, so narrowed
  // arithmetic would show.
  const std::vector<Case> cases = {
      {"upper over the start of lower", {E(0, 100, 1000, L"up")}, {E(50, 200, 5000)},
       {E(0, 100, 1000, L"up"), E(100, 200, 5050)}},
      {"upper inside lower", {E(100, 200, 7000, L"up")}, {E(0, 300, 9000)},
       {E(0, 100, 9000), E(100, 200, 7000, L"up"), E(200, 300, 9200)}},
      {"same range", {E(0, 100, 1, L"up")}, {E(0, 100, 2)}, {E(0, 100, 1, L"up")}},
      {"disjoint lists interleave, gaps kept",
       {E(0, 10, 0, L"up"), E(50, 60, 500, L"up")},
       {E(20, 30, 2000), E(70, 80, 7000)},
       {E(0, 10, 0, L"up"), E(20, 30, 2000), E(50, 60, 500, L"up"), E(70, 80, 7000)}},
      {"upper across two lower ends comes in pieces that continue each other",
       {E(0, 100, 1000, L"up")},
       {E(20, 30, 2000), E(40, 50, 4000)},
       {E(0, 30, 1000, L"up"), E(30, 50, 1030, L"up"), E(50, 100, 1050, L"up")}},
      {"lower across two upper extents shows between them",
       {E(10, 20, 0, L"up"), E(40, 50, 10, L"up")},
       {E(0, 100, 3000)},
       {E(0, 10, 3000), E(10, 20, 0, L"up"), E(20, 40, 3020), E(40, 50, 10, L"up"), E(50, 100, 3050)}},
      {"lower remainder after upper ends",
       {E(0, 10, 0, L"up")},
       {E(5, 20, 500), E(30, 40, 800)},
       {E(0, 10, 0, L"up"), E(10, 20, 505), E(30, 40, 800)}},
      {"upper remainder after lower ends",
       {E(5, 20, 500, L"up"), E(30, 40, 800, L"up")},
       {E(0, 10, 0)},
       {E(0, 5, 0), E(5, 10, 500, L"up"), E(10, 20, 505, L"up"), E(30, 40, 800, L"up")}},
      {"terabyte offsets",
       {E(3ull << 40, (3ull << 40) + 4096, 1ull << 41, L"up")},
       {E(0, 4ull << 40, 0)},
       {E(0, 3ull << 40, 0), E(3ull << 40, (3ull << 40) + 4096, 1ull << 41, L"up"),
        E((3ull << 40) + 4096, 4ull << 40, (3ull << 40) + 4096)}},
  };
  AssertionReports reports;
  for (const Case& c : cases) {
    const DiskLayout result =
        VirtualWareRaw::OverlayDiskLayouts(Layout(L"[ds] upper.vmdk", c.upper), Layout(L"[ds] lower.vmdk", c.lower));
    EXPECT_EQ(result.Extents, c.expected) << c.name;
    // When both sides have extents, the header is the upper one's.
    EXPECT_EQ(result.Path, L"[ds] upper.vmdk") << c.name;
  }
  EXPECT_TRUE(reports.All().empty());
}

// The header goes with the extents and not with the upper place: an empty upper layout gives way
// to the lower one completely, capacity included.
TEST(OverlayDiskLayouts, AnEmptySideGivesTheOtherLayoutWithItsHeader) {
  const DiskLayout filled = Layout(L"[ds] filled.vmdk", {E(0, 10, 0)}, 4096);
  const DiskLayout empty = Layout(L"[ds] empty.vmdk", {}, 2048);
  // Both orders are tried. The pairs hold addresses of const layouts, so the two have one type and
  // can share a braced list.
  for (const auto& [upper, lower] : {std::pair{&empty, &filled}, std::pair{&filled, &empty}}) {
    const DiskLayout result = VirtualWareRaw::OverlayDiskLayouts(*upper, *lower);
    EXPECT_EQ(result.Path, L"[ds] filled.vmdk");
    EXPECT_EQ(result.Capacity, 4096u);
    // 4096 / 512 - 1 is 7; a header taken from the empty layout would give 3.
    EXPECT_EQ(result.LastBlock, 7u);
    EXPECT_EQ(result.Extents, filled.Extents);
  }
}

// Once [20,100) has been put out, [30,40) lies wholly behind it, so cutting it leaves nothing and
// reports. The upper extent at 200 is still waiting at that moment, so the merge has to get past
// the broken extent with both lists unfinished, and [200,210) must still come out.
TEST(OverlayDiskLayouts, OverlappingInputIsReportedAndStillEnds) {
  AssertionReports reports;
  // The second lower extent lies inside the first: not a valid layout.
  const DiskLayout result =
      VirtualWareRaw::OverlayDiskLayouts(Layout(L"[ds] u.vmdk", {E(0, 10, 0, L"up"), E(200, 210, 0, L"up")}),
                                         Layout(L"[ds] l.vmdk", {E(20, 100, 0), E(30, 40, 0)}));
  EXPECT_TRUE(reports.Has("!IsOutside(diskExtent.LogicalExtent, currentBaseAddress)"));
  EXPECT_EQ(result.Extents, (Extents{E(0, 10, 0, L"up"), E(20, 100, 0), E(200, 210, 0, L"up")}));
}

// Joining needs the same id, a logical end equal to the next start, and a physical end equal to
// the next physical start. [0,100)@1000 ends physically at 1100, so it takes in [100,150)@1100 but
// not [100,150)@1200.
TEST(JoinAdjacentExtents, JoinsPiecesOfOneStorageThatContinueEachOther) {
  struct Case {
    const char* name;
    Extents input;
    Extents expected;
  };
  const std::vector<Case> cases = {
      {"continuing", {E(0, 100, 1000), E(100, 150, 1100)}, {E(0, 150, 1000)}},
      {"physical gap", {E(0, 100, 1000), E(100, 150, 1200)}, {E(0, 100, 1000), E(100, 150, 1200)}},
      {"other storage", {E(0, 100, 1000, L"a"), E(100, 150, 1100, L"b")},
       {E(0, 100, 1000, L"a"), E(100, 150, 1100, L"b")}},
      {"logical gap", {E(0, 100, 1000), E(101, 150, 1100)}, {E(0, 100, 1000), E(101, 150, 1100)}},
      {"runs of several", {E(0, 10, 0), E(10, 20, 10), E(20, 30, 20), E(40, 50, 99), E(50, 60, 109), E(60, 70, 0, L"x")},
       {E(0, 30, 0), E(40, 60, 99), E(60, 70, 0, L"x")}},
      {"one", {E(5, 6, 7)}, {E(5, 6, 7)}},
      {"none", {}, {}},
  };
  AssertionReports reports;
  for (const Case& c : cases) {
    // Joining works in place and the cases are const, so each one is copied first.
    Extents extents = c.input;
    VirtualWareRaw::JoinAdjacentExtents(extents);
    EXPECT_EQ(extents, c.expected) << c.name;
  }
  EXPECT_TRUE(reports.All().empty());

  // Equal ids on storages of different types are joined, and reported.
  Extents mixed = {E(0, 10, 0, L"", StorageType::Local), E(10, 20, 10, L"", StorageType::Nfs)};
  // The id alone decides whether two storages are the same; a difference in type stops nothing and
  // is only reported.
  VirtualWareRaw::JoinAdjacentExtents(mixed);
  EXPECT_EQ(mixed.size(), 1u);
  EXPECT_TRUE(reports.Has("currentIt->Storage.Type == forwardIt->Storage.Type"));
}

// The chain runs from the newest file to the oldest. In the first case d2 keeps [100,150) and d1
// shows only in [50,100). The base fills the rest: its first two extents continue each other and
// give [0,50)@1000, and [60,200)@1060 cut at 150 gives physical 1060 + 90 = 1150.
TEST(MergeDiskExtents, AChainGivesTheDiskAsTheGuestSeesIt) {
  struct Case {
    const char* name;
    std::vector<DiskLayout> chain;
    DiskLayout expected;
  };
  const std::vector<Case> cases = {
      {"three files: newest wins, one file's neighbours joined, gaps kept",
       {Layout(L"[ds] vm-000002.vmdk", {E(100, 150, 0, L"d2")}, 4096),
        Layout(L"[ds] vm-000001.vmdk", {E(50, 120, 0, L"d1")}, 2048),
        Layout(L"[ds] vm.vmdk", {E(0, 30, 1000, L"b"), E(30, 60, 1030, L"b"), E(60, 200, 1060, L"b"),
                                 E(300, 400, 5000, L"b")}, 1024)},
       Layout(L"[ds] vm-000002.vmdk",
              {E(0, 50, 1000, L"b"), E(50, 100, 0, L"d1"), E(100, 150, 0, L"d2"), E(150, 200, 1150, L"b"),
               E(300, 400, 5000, L"b")},
              4096)},
      {"newest file without extents: the header of the next one that has some",
       {Layout(L"[ds] vm-000001.vmdk", {}, 4096), Layout(L"[ds] vm.vmdk", {E(0, 10, 0)}, 1024)},
       Layout(L"[ds] vm.vmdk", {E(0, 10, 0)}, 1024)},
      {"one file: its neighbours joined",
       {Layout(L"[ds] vm.vmdk", {E(0, 10, 0), E(10, 20, 10), E(30, 40, 0)})},
       Layout(L"[ds] vm.vmdk", {E(0, 20, 0), E(30, 40, 0)})},
      {"no file", {}, DiskLayout{}},
  };
  // One collector watches the whole table, so an assertion raised by any of these valid chains,
  // the empty one included, fails the test at the end.
  AssertionReports reports;
  for (const Case& c : cases) {
    const DiskLayout merged = VirtualWareRaw::MergeDiskExtents(c.chain);
    EXPECT_EQ(merged.Path, c.expected.Path) << c.name;
    EXPECT_EQ(merged.BlockSize, c.expected.BlockSize) << c.name;
    EXPECT_EQ(merged.Capacity, c.expected.Capacity) << c.name;
    EXPECT_EQ(merged.LastBlock, c.expected.LastBlock) << c.name;
    EXPECT_EQ(merged.Geometry.Cylinders, c.expected.Geometry.Cylinders) << c.name;
    EXPECT_EQ(merged.Extents, c.expected.Extents) << c.name;
  }
  EXPECT_TRUE(reports.All().empty());
}

// An extent that starts behind the end of those before it loses the part they cover. [90,120)@1070
// is cut at 100 and becomes [100,120)@1080, while [30,40) vanishes inside [20,100). The extents
// are not sorted first: [5,15) comes last, so it is dropped whole, and bytes 10 to 15 stay a gap
// although no other extent covers them.
TEST(MergeDiskExtents, ABrokenFileIsReportedAndItsEarlierExtentKeepsTheOverlap) {
  AssertionReports reports;
  // The base file is out of order, overlaps itself and holds an empty extent.
  const DiskLayout merged = VirtualWareRaw::MergeDiskExtents(
      {Layout(L"[ds] vm-000001.vmdk", {E(0, 10, 0, L"up")}),
       Layout(L"[ds] vm.vmdk", {E(20, 100, 0), E(30, 40, 500), E(90, 120, 1070), E(95, 95, 7), E(5, 15, 900)})});
  EXPECT_TRUE(reports.Has("previousEnd <= diskExtent.LogicalExtent.Start"));
  EXPECT_EQ(merged.Extents, (Extents{E(0, 10, 0, L"up"), E(20, 100, 0), E(100, 120, 1080)}));
}

// The chain folded file over file, newest on top: what the merge must equal.
DiskLayout OverlayFileOverFile(const std::vector<DiskLayout>& chain) {
  // The chain must hold at least one file, as front() on an empty vector is undefined.
  DiskLayout merged = chain.front();
  // Without extents the start value counts as an empty upper side, so the first overlay simply
  // returns the newest file's layout, and a newest file without extents passes the header on to
  // the next one.
  merged.Extents.clear();
  for (const DiskLayout& layout : chain) merged = VirtualWareRaw::OverlayDiskLayouts(merged, layout);
  // The overlays leave pieces split, while MergeDiskExtents returns them joined, so one join at
  // the end makes the two comparable.
  VirtualWareRaw::JoinAdjacentExtents(merged.Extents);
  return merged;
}

// A file of sorted, non-overlapping extents on a small disk, so that files
// overlap, touch and leave gaps; physical starts often continue each other
// and storages repeat across files, so that joins cross files too.
DiskLayout RandomChainFile(std::mt19937_64& random, int age) {
  // Index 0, the empty id, always goes with Local below and the other two with Nfs. Equal ids thus
  // have equal types, and joining never has a reason to report.
  const std::vector<std::wstring> ids = {L"", L"nfs:/a", L"iqn.b"};
  std::uniform_int_distribution<int> count(0, 12);
  std::uniform_int_distribution<std::uint64_t> gap(0, 3);
  std::uniform_int_distribution<std::uint64_t> length(1, 8);
  std::uniform_int_distribution<std::size_t> id(0, ids.size() - 1);
  std::uniform_int_distribution<int> coin(0, 1);
  Extents extents;
  std::uint64_t at = gap(random);
  std::uint64_t physical = 1000;
  for (int n = count(random); n > 0; --n) {
    const std::uint64_t end = at + length(random);
    // Index 0 comes up in about two of three extents, 1/2 from the coin and 1/6 from the draw, so
    // neighbours often share a storage and can be joined.
    const std::size_t storage = coin(random) ? 0 : id(random);
    if (coin(random)) physical = at;  // the same layout on the device as on the disk
    extents.push_back(E(at, end, physical, ids[storage], storage == 0 ? StorageType::Local : StorageType::Nfs));
    // Both gaps can be 0, and only when both are does the next extent of the same storage continue
    // this one. As the logical gap is never negative, the file stays sorted and free of overlaps.
    physical += end - at + gap(random);
    at = end + gap(random);
  }
  // The capacity differs by age, 1024 for age 1 and 1536 for age 2, so a merged header shows which
  // file it came from.
  return Layout(L"[ds] vm-" + std::to_wstring(age) + L".vmdk", std::move(extents), 512 * (age + 1));
}

TEST(MergeDiskExtents, GivesExactlyTheFileOverFileOverlayOnRandomChains) {
  AssertionReports reports;
  std::uniform_int_distribution<int> files(1, 9);
  // Each round is seeded with its own number, so a failing chain can be built again from the seed
  // in the message, given the same standard library.
  for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
    std::mt19937_64 random(seed);
    std::vector<DiskLayout> chain;
    // The age counts down, which puts the newest file first as the merge expects.
    for (int age = files(random); age > 0; --age) chain.push_back(RandomChainFile(random, age));
    const DiskLayout expected = OverlayFileOverFile(chain);
    const DiskLayout merged = VirtualWareRaw::MergeDiskExtents(chain);
    // Stops at the first bad seed, where EXPECT_EQ could print thousands of failures with one
    // cause.
    ASSERT_EQ(merged.Extents, expected.Extents) << "seed " << seed;
    ASSERT_EQ(merged.Path, expected.Path) << "seed " << seed;
    ASSERT_EQ(merged.Capacity, expected.Capacity) << "seed " << seed;
    // Ids and types were paired when the files were made, so a merged extent with a mismatched
    // pair would have taken its storage from two sources.
    for (const DiskExtent& extent : merged.Extents) {
      ASSERT_EQ(extent.Storage.Type, extent.Storage.ExternalStorageID.empty() ? StorageType::Local : StorageType::Nfs)
          << "seed " << seed;
    }
  }
  EXPECT_TRUE(reports.All().empty());
}

}  // namespace
}  // namespace VsphereTest
