// The machine's listing of its disks binds them to the machine's current
// snapshot through one shared disk-areas object.

#include <gtest/gtest.h>

#include "vsphere/disks/areas/disk_areas_host.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/vm/object/vix_virtual_machine_impl.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Checks that the disks a machine lists can answer for their change ids, used areas and file
// chains through the machine's current snapshot. ListDisks builds a machine over the fixture's
// session and lease keepers and drains its disk iterator, and the tests then question the returned
// disks. A test that needs another host state sets it before calling ListDisks, and
// SnapshotDeviceReads shows how often the snapshot's device list was fetched.
class MachineDiskAreasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.disks = {{2000, 1024, "VirtualDiskFlatVer2BackingInfo", {"[local1] vm/a.vmdk"}, "ds-local1", "52 aa/1"},
                   {2001, 1024, "VirtualDiskSeSparseBackingInfo", {"[local1] vm/b.vmdk"}, "ds-local1", "52 bb/2"}};
  }
  std::vector<std::unique_ptr<VixDisk>> ListDisks() {
    // The machine is a local and is gone once the disks are returned, so these must keep working
    // without it; the session and the keepers belong to the fixture and live on.
    VixVirtualMachineImpl machine("vm-1", host_.Session(), &keepers_, VirtualMachine{}, VixApiVersion{7, 0, 1});
    auto iterator = machine.GetHardDisks();
    std::vector<std::unique_ptr<VixDisk>> disks;
    // Next hands over a disk through this pointer, and moving it into the vector leaves it null
    // for the next round.
    std::unique_ptr<VixDisk> disk;
    while (iterator->Next(disk)) disks.push_back(std::move(disk));
    return disks;
  }
  std::size_t SnapshotDeviceReads() {
    std::size_t reads = 0;
    for (const std::string& request : host_.Server().RequestsOf("RetrieveProperties"))
      if (SentReference(request, "obj") == "VirtualMachineSnapshot\">snapshot-1") ++reads;
    return reads;
  }

  DiskAreasHost host_;
  // Declared after host_ because its initializer takes the session from it.
  HostLeaseKeeperProvider keepers_{host_.SharedSession()};
};

TEST_F(MachineDiskAreasTest, TheDisksOfOneListingAnswerFromTheCurrentSnapshotReadOnce) {
  const auto disks = ListDisks();
  ASSERT_EQ(disks.size(), 2u);
  EXPECT_EQ(disks[0]->GetChangeId(), "52 aa/1");
  EXPECT_EQ(disks[1]->GetChangeId(), "52 bb/2");
  // Two disks were asked; if each had its own disk-areas object, the count would be 2.
  EXPECT_EQ(SnapshotDeviceReads(), 1u) << "the disks share one disk-areas object";
}

TEST_F(MachineDiskAreasTest, WithoutASnapshotThereIsNoChangeIdAndNoUsedArea) {
  host_.hasSnapshot = false;
  const auto disks = ListDisks();
  ASSERT_EQ(disks.size(), 2u);
  EXPECT_EQ(disks[0]->GetChangeId(), "");
  std::unique_ptr<VixLeaseHolder> holder;
  try {
    disks[0]->QueryUsedAreas(holder);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kUsedAreasErrorCode);
  }
  // Both the empty change id and the error come without reading any snapshot.
  EXPECT_EQ(SnapshotDeviceReads(), 0u);
}

TEST_F(MachineDiskAreasTest, BackingsOfOtherKindsStartTheirChainWithTheirOwnFile) {
  host_.disks = {{2000, 1024, "VirtualDiskPMemBackingInfo", {"[pmem1] vm/p.vmdk"}, "", ""},
                 {2001, 1024, "VirtualDiskRawDiskVer2BackingInfo", {"[local1] vm/raw.vmdk"}, "", ""}};
  const auto disks = ListDisks();
  ASSERT_EQ(disks.size(), 2u);
  EXPECT_EQ(disks[0]->GetFileChain(), std::vector<std::string>{"[pmem1] vm/p.vmdk"});
  EXPECT_EQ(disks[1]->GetFileChain(), std::vector<std::string>{"[local1] vm/raw.vmdk"});
  EXPECT_EQ(disks[1]->GetFileName(), "[local1] vm/raw.vmdk");
  // Named, but still of no kind whose used areas can be read.
  std::unique_ptr<VixLeaseHolder> holder;
  try {
    disks[0]->QueryUsedAreas(holder);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    // A snapshot exists here, so the backing type is what fails the call, with a different code
    // than a missing snapshot gives.
    EXPECT_EQ(error.GetCode(), kBackingInfoErrorCode);
  }
}

}  // namespace
}  // namespace VsphereTest
