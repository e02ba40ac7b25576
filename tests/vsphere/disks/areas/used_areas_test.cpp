// The used areas of whole disks: every file of the chain read under a lease
// of its own on block storage, one extent per file on NFS, the layouts
// merged newest first, and one holder for all the leases.

#include <gtest/gtest.h>

#include "soapH.h"
#include "vsphere/disks/areas/disk_areas_host.h"
#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/leases/vix_lease_composite_holder.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vm/object/device_collections.h"
#include "vsphere/conversion/machine_config/device_list.h"
#include "vsphere/conversion/machine_config/device_readers.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Asks a disk for its used areas by the same route as a machine's device listing: DiskAreasHost
// answers the SOAP calls, Disk() turns the listing into a VixDiskImpl, and QueryUsedAreas returns
// a layout and hands the leases over through its reference argument. The tests then compare that
// layout, the requests the server recorded and the host's active and released leases. Changes to
// host_.disks have to be made before Disk() reads the listing.
constexpr std::int64_t kMiB = 1024 * 1024;
// Newest file first, the order of the chain in SetUp. Each file lies on a different kind of
// storage, so the type of an expected extent tells which file it came from.
constexpr char kTop[] = "[local1] vm/vm-000002.vmdk";
constexpr char kMiddle[] = "[iscsi1] vm/vm-000001.vmdk";
constexpr char kBase[] = "[nfs1] vm/vm.vmdk";

// What the caller held before: tells whether it was dropped.
class EarlierHolder : public VixLeaseHolder {
 public:
  explicit EarlierHolder(bool* gone) : gone_(gone) {}
  ~EarlierHolder() override { *gone_ = true; }
  void Release() override {}
  void GetStatus(Common::Error&) override {}

 private:
  // Not owned. The destructor writes through it, so the flag has to outlive the holder and be
  // declared before it.
  bool* gone_;
};

struct Extent {
  StorageType type;
  std::wstring id;
  std::uint64_t start;
  std::uint64_t length;
  std::uint64_t physical;
};

std::vector<Extent> ExtentsOf(const DiskLayout& layout) {
  std::vector<Extent> extents;
  for (const DiskExtent& extent : layout.Extents)
    extents.push_back({extent.Storage.Type, extent.Storage.ExternalStorageID, extent.LogicalExtent.Start,
                       extent.LogicalExtent.Length, extent.PhysicalStart});
  return extents;
}

// The vector comparison in EXPECT_EQ finds this through the type's namespace. A field added to
// Extent is compared only once it is added here too.
bool operator==(const Extent& a, const Extent& b) {
  return a.type == b.type && a.id == b.id && a.start == b.start && a.length == b.length && a.physical == b.physical;
}

void PrintTo(const Extent& extent, std::ostream* out) {
  *out << "{" << static_cast<int>(extent.type) << " [" << extent.start << "+" << extent.length << ") at "
       << extent.physical << "}";
}

class UsedAreasTest : public ::testing::Test {
 protected:
  // A 4 MiB disk: its own file on local VMFS, its parent on iSCSI, the base on NFS.
  void SetUp() override {
    host_.disks = {{2000, 4096, "VirtualDiskFlatVer2BackingInfo", {kTop, kMiddle, kBase}, "ds-local1", "52 aa/7"}};
    host_.fileSizes = {{kTop, 4 * kMiB}, {kMiddle, 4 * kMiB}};
    // Each region is a start, a length and its map entries, whose extents read logical start,
    // physical start, length. Two regions make the reader ask twice for this file. The <unmapped>
    // entry covers [2 MiB, 3 MiB) and must not hide the base file there.
    host_.blockMaps[kTop] = {
        {0, 2 * kMiB, {{"mpx.l", {{0, 10 * kMiB, kMiB}}}}},
        {2 * kMiB, 2 * kMiB, {{"<unmapped>", {{2 * kMiB, 0, kMiB}}}, {"mpx.l", {{3 * kMiB, 11 * kMiB, kMiB / 2}}}}},
    };
    // Upper case here, lower case in the expected layout: the layout's id is not a straight copy
    // of the map entry's text.
    host_.blockMaps[kMiddle] = {{0, 4 * kMiB, {{"NAA.6000C29A", {{0, 100 * kMiB, 2 * kMiB}}}}}};
  }

  // The disk as the machine's listing makes it, sharing the listing's areas.
  VixDiskImpl Disk(const std::string& snapshotId = "snapshot-1") {
    // The listing is read from this snapshot whatever snapshotId says, so an empty snapshotId
    // still yields a disk and fails only in the query.
    const ManagedObjectReference snapshot("VirtualMachineSnapshot", "snapshot-1");
    const auto* list = detail::ValueAs<ns1__ArrayOfVirtualDevice>(
        host_.Session()->GetDynamicProperty(snapshot, "config.hardware.device"));
    // keepers_ goes in by address; as a fixture member it outlives the disks and holders that a
    // test body declares.
    auto areas = std::make_shared<VixDiskAreas>("vm-1", snapshotId, host_.Session(), &keepers_);
    DeviceCollections devices = CollectDevices(ReadDeviceRecords(*list), areas);
    return devices.disks.at(0);
  }

  DiskAreasHost host_;
  // Built from the host's session, so it has to stay declared after host_.
  HostLeaseKeeperProvider keepers_{host_.SharedSession()};
};

TEST_F(UsedAreasTest, AThreeFileChainIsOneMergedLayoutUnderTheLeasesOfItsBlockMappedFiles) {
  VixDiskImpl disk = Disk();
  std::unique_ptr<VixLeaseHolder> holder;
  // Traced in MiB: the top file supplies [0, 1) and [3, 3.5). The middle file maps [0, 2), of
  // which [1, 2) is still free, so its physical start moves from 100 to 101. The base fills the
  // gaps [2, 3) and [3.5, 4).
  const DiskLayout layout = disk.QueryUsedAreas(holder);

  // Newer files win; the NFS base fills what no newer file maps.
  EXPECT_EQ(ExtentsOf(layout), (std::vector<Extent>{
                                   {StorageType::Local, L"", 0, kMiB, 10 * kMiB},
                                   {StorageType::Iscsi, L"naa.6000c29a", kMiB, kMiB, 101 * kMiB},
                                   {StorageType::Nfs, L"nas.example:/export", 2 * kMiB, kMiB, 2 * kMiB},
                                   {StorageType::Local, L"", 3 * kMiB, kMiB / 2, 11 * kMiB},
                                   {StorageType::Nfs, L"nas.example:/export", 7 * kMiB / 2, kMiB / 2, 7 * kMiB / 2},
                               }));
  EXPECT_EQ(layout.Path, L"[local1] vm/vm-000002.vmdk");
  EXPECT_EQ(layout.Capacity, 4u * kMiB);
  EXPECT_EQ(layout.BlockSize, 512u);
  // 4 MiB / 512 gives 8192 blocks, numbered from 0.
  EXPECT_EQ(layout.LastBlock, 8191u);
  EXPECT_EQ(layout.Geometry.Cylinders, 16383u);
  EXPECT_EQ(layout.Geometry.Heads, 300 % 256) << "cut to 8 bits";
  EXPECT_EQ(layout.Geometry.Sectors, 63);

  // One lease per block-mapped file, in chain order; none for NFS.
  const std::vector<std::string> acquired = host_.Server().RequestsOf("AcquireLease");
  ASSERT_EQ(acquired.size(), 2u);
  EXPECT_EQ(TextBetween(acquired[0], "<ns1:diskPath>", "</ns1:diskPath>"), kTop);
  EXPECT_EQ(TextBetween(acquired[1], "<ns1:diskPath>", "</ns1:diskPath>"), kMiddle);
  EXPECT_EQ(host_.ActiveLeases(), (std::map<std::string, std::string>{{"lease-1", kTop}, {"lease-2", kMiddle}}));
  ASSERT_NE(dynamic_cast<VixLeaseCompositeHolder*>(holder.get()), nullptr);

  holder.reset();
  EXPECT_TRUE(host_.ActiveLeases().empty()) << "every lease goes with the holder";
  EXPECT_EQ(host_.ReleasedLeases(), (std::vector<std::string>{"lease-1", "lease-2"}));
}

TEST_F(UsedAreasTest, TheRequestsCarryTheLeaseSnapshotPathAndEachRegionsStart) {
  VixDiskImpl disk = Disk();
  std::unique_ptr<VixLeaseHolder> holder;
  disk.QueryUsedAreas(holder);

  const std::string acquire = host_.Server().RequestsOf("AcquireLease").front();
  EXPECT_TRUE(HasText(acquire, SentReferenceElement("_this", "HostDiskManager", "ha-blklist-service"))) << acquire;
  EXPECT_TRUE(HasText(acquire, SentReferenceElement("snapshot", "VirtualMachineSnapshot", "snapshot-1")));
  std::vector<std::pair<std::string, std::string>> regions;
  for (const std::string& request : host_.Server().RequestsOf("LeaseMapDiskRegion")) {
    // Length 0 leaves the size of each region to the host; the reader goes on from where the last
    // reply ended, here from 0 to 2 MiB.
    EXPECT_TRUE(HasText(request, "<ns1:mapLength>0</ns1:mapLength>")) << request;
    // SentReference keeps the markup between the type and the id, hence the quote and bracket in
    // the expected strings.
    regions.emplace_back(SentReference(request, "_this"),
                         TextBetween(request, "<ns1:mapStart>", "</ns1:mapStart>"));
  }
  EXPECT_EQ(regions, (std::vector<std::pair<std::string, std::string>>{
                         {"HostDiskManagerLease\">lease-1", "0"},
                         {"HostDiskManagerLease\">lease-1", std::to_string(2 * kMiB)},
                         {"HostDiskManagerLease\">lease-2", "0"}}));
}

TEST_F(UsedAreasTest, AFailedFileDropsTheLeasesTakenSoFarAndLeavesTheCallersHolder) {
  // The refusal comes after this file's own lease was granted, so two leases are open when the
  // query fails.
  host_.refusedMapPath = kMiddle;
  VixDiskImpl disk = Disk();
  bool earlierGone = false;
  std::unique_ptr<VixLeaseHolder> holder = std::make_unique<EarlierHolder>(&earlierGone);
  try {
    disk.QueryUsedAreas(holder);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kUsedAreasErrorCode);
  }
  EXPECT_FALSE(earlierGone);
  EXPECT_NE(dynamic_cast<EarlierHolder*>(holder.get()), nullptr);
  EXPECT_TRUE(host_.ActiveLeases().empty());
  // The failing file's lease goes first here, the reverse of the order in which a finished holder
  // releases.
  EXPECT_EQ(host_.ReleasedLeases(), (std::vector<std::string>{"lease-2", "lease-1"}));
}

TEST_F(UsedAreasTest, AFileOnNfsIsOneExtentOverTheWholeDiskWithoutALease) {
  host_.disks[0].chain = {kBase};
  host_.disks[0].datastoreId = "ds-nfs1";
  VixDiskImpl disk = Disk();
  std::unique_ptr<VixLeaseHolder> holder;
  const DiskLayout layout = disk.QueryUsedAreas(holder);
  // On NFS the physical start is the offset in the file, so it equals the logical start.
  EXPECT_EQ(ExtentsOf(layout),
            (std::vector<Extent>{{StorageType::Nfs, L"nas.example:/export", 0, 4 * kMiB, 0}}));
  EXPECT_EQ(layout.Path, L"[nfs1] vm/vm.vmdk");
  EXPECT_TRUE(host_.Server().RequestsOf("AcquireLease").empty());
}

TEST_F(UsedAreasTest, WhatHasNoUsedAreasToRead) {
  std::unique_ptr<VixLeaseHolder> holder;
  // Without a snapshot nothing can be leased.
  VixDiskImpl withoutSnapshot = Disk("");
  try {
    withoutSnapshot.QueryUsedAreas(holder);
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kUsedAreasErrorCode);
    EXPECT_TRUE(HasText(error.GetFullTextUtf8(), "There is no snapshot for the virtual machine disk."));
  }
  // A backing of no disk type.
  ns1__VirtualDisk record;
  ns1__VirtualDeviceDeviceBackingInfo device;
  device.deviceName = "/dev/sdb";
  record.backing = &device;
  int controllerKey = 1000, unitNumber = 0;
  record.controllerKey = &controllerKey;
  record.unitNumber = &unitNumber;
  // A snapshot is given this time, so the backing alone causes the failure, which has an error
  // code of its own.
  VixDiskImpl unknown(ReadDisk(record), std::make_shared<VixDiskAreas>("vm-1", "snapshot-1", host_.Session(), &keepers_));
  try {
    unknown.QueryUsedAreas(holder);
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kBackingInfoErrorCode);
  }
  EXPECT_EQ(holder, nullptr);
  EXPECT_TRUE(host_.Server().RequestsOf("AcquireLease").empty());
}

}  // namespace
}  // namespace VsphereTest
