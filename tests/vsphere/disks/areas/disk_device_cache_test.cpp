// The disk areas' view of the snapshot's disks: read once, looked up by
// key, and the change ids their backings record.

#include <gtest/gtest.h>

#include "vsphere/disks/areas/disk_areas_host.h"
#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::VixDiskAreas;

// Checks that VixDiskAreas resolves disk keys from the device list of snapshot-1 and asks the
// server for that list once. The fixture fills the host's disks before a test body builds its
// VixDiskAreas, and DeviceReads afterwards counts the recorded requests, which tells an answer
// kept in the object from a fresh read. Keys that match no disk must raise an error, and an empty
// snapshot id must be answered without any request.
class DiskDeviceCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capacities here are in KB while the lookups return bytes, so 1024 is expected back as 1024 *
    // 1024.
    host_.disks = {{2000, 1024, "VirtualDiskFlatVer2BackingInfo", {"[local1] vm/a.vmdk"}, "ds-local1", "52 aa/1"},
                   {2001, 2048, "VirtualDiskSparseVer2BackingInfo", {"[local1] vm/b.vmdk"}, "ds-local1", "52 bb/2"},
                   {2002, 4096, "VirtualDiskSeSparseBackingInfo", {"[local1] vm/c.vmdk"}, "ds-local1", "52 cc/3"},
                   {2003, 1024, "VirtualDiskFlatVer1BackingInfo", {"[local1] vm/d.vmdk"}, "ds-local1", ""},
                   {2004, 1024, "VirtualDiskFlatVer2BackingInfo", {}, "", ""}};
  }
  std::size_t DeviceReads() {
    std::size_t reads = 0;
    // Other objects are read through RetrieveProperties too, so only requests whose obj is the
    // snapshot count.
    for (const std::string& request : host_.Server().RequestsOf("RetrieveProperties"))
      if (SentReference(request, "obj") == "VirtualMachineSnapshot\">snapshot-1") ++reads;
    return reads;
  }

  DiskAreasHost host_;
};

TEST_F(DiskDeviceCacheTest, DisksByKeyWithTheirCapacityAndChangeIdReadOnce) {
  VixDiskAreas areas("vm-1", "snapshot-1", host_.Session(), nullptr);
  const struct {
    std::int32_t key;
    std::int64_t capacity;
    const char* changeId;
  } cases[] = {
      {2000, 1024 * 1024, "52 aa/1"},
      {2001, 2048 * 1024, "52 bb/2"},
      {2002, 4096 * 1024, "52 cc/3"},
      {2003, 1024 * 1024, ""},  // a flat version 1 backing tracks no changes
  };
  for (const auto& c : cases) {
    const auto& device = areas.FindDeviceByKey(c.key);
    EXPECT_EQ(device.Key, c.key);
    EXPECT_EQ(device.Capacity, c.capacity) << c.key;
    EXPECT_EQ(device.ChangeId, c.changeId) << c.key;
    EXPECT_EQ(areas.GetChangeId(c.key), c.changeId) << c.key;
  }
  // Four keys, each looked up by two calls, make eight lookups for this single read.
  EXPECT_EQ(DeviceReads(), 1u) << "the snapshot's list is kept for the object's life";
}

TEST_F(DiskDeviceCacheTest, KeysTheSnapshotDoesNotListAsADiskAreNotFound) {
  VixDiskAreas areas("vm-1", "snapshot-1", host_.Session(), nullptr);
  // 2004 has no backing and 600 is the keyboard: neither is a disk by key.
  for (std::int32_t key : {2004, 600, 9999}) {
    try {
      areas.FindDeviceByKey(key);
      // ADD_FAILURE lets the loop go on to the remaining keys, where FAIL would leave the test.
      ADD_FAILURE() << key << " found";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), VirtualWareRaw::kDiskByIdErrorCode) << key;
    }
  }
}

TEST_F(DiskDeviceCacheTest, WithoutASnapshotTheChangeIdIsEmptyAndNothingIsAsked) {
  VixDiskAreas areas("vm-1", "", host_.Session(), nullptr);
  EXPECT_EQ(areas.GetChangeId(2000), "");
  EXPECT_TRUE(CallsAfterLogIn(host_.Server()).empty());
}

}  // namespace
}  // namespace VsphereTest
