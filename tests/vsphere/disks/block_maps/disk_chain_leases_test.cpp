// A three-file disk chain on a stand-in host whose block-list service keeps
// a block map per file: each file is leased and its map read region by
// region into a layout, the layouts merge into the disk as the guest sees
// it, and one composite holder keeps the three leases until it goes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "vsphere/disks/extents/disk_extents.h"
#include "vsphere/disks/block_maps/block_map_replies.h"
#include "vsphere/disks/block_maps/disk_region_requests.h"
#include "vsphere/leases/stepped_lease_clock.h"
#include "vsphere/leases/vix_lease_composite_holder.h"
#include "vsphere/leases/vix_lease_keeper.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::DiskExtent;
using VirtualWareRaw::DiskLayout;

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kDiskSize = 1024 * kKiB;
// The host describes at most this much of a file per reply.
constexpr std::int64_t kRegion = 512 * kKiB;
const char kUnit[] = "naa.600A";

// The text between the first `before` and the `after` that follows it.
std::string Between(const std::string& text, const std::string& before, const std::string& after) {
  const std::size_t start = text.find(before);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find(after, start + before.size());
  return text.substr(start + before.size(), end - start - before.size());
}

// The host's block-list service: one lease per acquired file, and each
// file's block map served a region at a time.
class BlockListHost {
 public:
  explicit BlockListHost(SoapStandIn& server) {
    server.Handle("AcquireLease", [this](const std::string& request) {
      const std::string path = Between(request, "<ns1:diskPath>", "</ns1:diskPath>");
      const std::string lease = "lease-" + std::to_string(leasedPaths_.size() + 1);
      leasedPaths_[lease] = path;
      return CannedReply{200, AcquireLeaseReply(lease, 60)};
    });
    server.Handle("LeaseMapDiskRegion", [this](const std::string& request) {
      const std::string lease = Between(request, "type=\"HostDiskManagerLease\">", "</ns1:_this>");
      const std::int64_t start = std::stoll(Between(request, "<ns1:mapStart>", "</ns1:mapStart>"));
      std::vector<BlockMapExtent> inRegion;
      for (const BlockMapExtent& extent : maps_[leasedPaths_[lease]]) {
        if (extent.logicalStart >= start && extent.logicalStart < start + kRegion) inRegion.push_back(extent);
      }
      return CannedReply{200, MapRegionReply({{"vml.600a", inRegion}}, kDiskSize, start, kRegion)};
    });
  }

  void File(const std::string& path, std::vector<BlockMapExtent> extents) { maps_[path] = std::move(extents); }

 private:
  std::map<std::string, std::vector<BlockMapExtent>> maps_;
  std::map<std::string, std::string> leasedPaths_;
};

// What a reader of the chain does with one file: lease it, hand the lease to
// the keeper through the composite, and read the whole map into a layout.
DiskLayout ReadFileLayout(VirtualWareRaw::VixSupp& session, const std::shared_ptr<VirtualWareRaw::VixLeaseKeeper>& keeper,
                          VirtualWareRaw::VixLeaseCompositeHolder& holders, const std::string& path) {
  const VirtualWareRaw::VixLeaseDescriptor lease = VirtualWareRaw::AcquireLease(session, "snapshot-3", path);
  holders.Add(VirtualWareRaw::CreateAutoKeepLeaseHolder(keeper, lease));
  DiskLayout layout;
  layout.Path = Common::Utf8ToWString(path);
  layout.BlockSize = 512;
  layout.Capacity = kDiskSize;
  layout.LastBlock = kDiskSize / 512 - 1;
  const std::set<std::string> units = {kUnit};
  for (std::int64_t start = 0; start < kDiskSize;) {
    const VirtualWareRaw::HostDiskBlockInfo region = VirtualWareRaw::RequestMapDiskRegion(session, lease, start);
    for (const auto& mapping : region.map) {
      const std::wstring unit =
          VirtualWareRaw::SelectExternalStorageId(VirtualWareRaw::StorageType::Iscsi, units, mapping.element);
      for (const auto& extent : mapping.extent) {
        layout.Extents.push_back(VirtualWareRaw::MakeDiskExtent(extent, VirtualWareRaw::StorageType::Iscsi, unit));
      }
    }
    start = region.mapStart + region.mapLength;
  }
  VirtualWareRaw::SortDiskExtents(layout);
  return layout;
}

std::vector<std::string> LeasesReleased(const SoapStandIn& server) {
  std::vector<std::string> leases;
  for (const std::string& request : server.RequestsOf("ReleaseLease")) {
    leases.push_back(Between(request, "type=\"HostDiskManagerLease\">", "</ns1:_this>"));
  }
  return leases;
}

TEST(DiskChainLeases, ThreeFilesMergeIntoOneLayoutUnderOneHolderThatReleasesEveryLease) {
  SoapStandIn server(SessionReplies({{"RenewLease", {200, "<RenewLeaseResponse xmlns=\"urn:vim25\"/>"}},
                                     {"ReleaseLease", {200, "<ReleaseLeaseResponse xmlns=\"urn:vim25\"/>"}}}));
  BlockListHost host(server);
  const std::int64_t base = 10 * kDiskSize;
  host.File("[ds1] vm/vm.vmdk", {{0, base, 512 * kKiB}, {512 * kKiB, base + 512 * kKiB, 256 * kKiB}});
  host.File("[ds1] vm/vm-000001.vmdk", {{128 * kKiB, 20 * kDiskSize, 64 * kKiB}});
  host.File("[ds1] vm/vm-000002.vmdk", {{640 * kKiB, 30 * kDiskSize, 64 * kKiB}, {900 * kKiB, 31 * kDiskSize, 124 * kKiB}});

  std::shared_ptr<VirtualWareRaw::VixSupp> session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  auto keeper = std::make_shared<VirtualWareRaw::VixLeaseKeeper>(std::make_shared<FixedSessionProvider>(session),
                                                                 std::make_shared<SteppedLeaseClock>());
  auto holders = std::make_unique<VirtualWareRaw::VixLeaseCompositeHolder>();
  std::vector<DiskLayout> chain;
  for (const char* path : {"[ds1] vm/vm-000002.vmdk", "[ds1] vm/vm-000001.vmdk", "[ds1] vm/vm.vmdk"}) {
    chain.push_back(ReadFileLayout(*session, keeper, *holders, path));
  }
  EXPECT_EQ(server.RequestsOf("LeaseMapDiskRegion").size(), 6u);

  const DiskLayout disk = VirtualWareRaw::MergeDiskExtents(chain);
  EXPECT_EQ(disk.Path, L"[ds1] vm/vm-000002.vmdk");
  struct Piece {
    std::uint64_t start;
    std::uint64_t end;
    std::uint64_t physical;
  };
  // The base file's two extents continue each other and show around the
  // deltas' data; nothing maps [768 KiB, 900 KiB).
  const std::vector<Piece> expected = {
      {0, 128 * kKiB, base},
      {128 * kKiB, 192 * kKiB, 20 * kDiskSize},
      {192 * kKiB, 640 * kKiB, base + 192 * kKiB},
      {640 * kKiB, 704 * kKiB, 30 * kDiskSize},
      {704 * kKiB, 768 * kKiB, base + 704 * kKiB},
      {900 * kKiB, 1024 * kKiB, 31 * kDiskSize},
  };
  ASSERT_EQ(disk.Extents.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const DiskExtent& extent = disk.Extents[i];
    EXPECT_EQ(extent.LogicalExtent.Start, expected[i].start) << i;
    EXPECT_EQ(extent.LogicalExtent.Start + extent.LogicalExtent.Length, expected[i].end) << i;
    EXPECT_EQ(extent.PhysicalStart, expected[i].physical) << i;
    EXPECT_EQ(extent.Storage.ExternalStorageID, L"naa.600A") << i;
  }

  Common::Error status;
  holders->GetStatus(status);
  EXPECT_FALSE(status.IsSet());
  EXPECT_TRUE(server.RequestsOf("ReleaseLease").empty());
  holders.reset();
  EXPECT_EQ(LeasesReleased(server), (std::vector<std::string>{"lease-1", "lease-2", "lease-3"}));
  keeper.reset();
  EXPECT_EQ(LeasesReleased(server).size(), 3u);
}

}  // namespace
}  // namespace VsphereTest
