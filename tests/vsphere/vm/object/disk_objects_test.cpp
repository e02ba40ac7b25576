// The disk objects of a machine's device list: backing chains, modes and
// provisioning, and copies that own their controller.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "soapH.h"
#include "vsphere/conversion/machine_config/device_readers.h"
#include "vsphere/connection/objects_array_iterator.h"
#include "vsphere/vm/object/vix_disk_impl.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// A disk with its backing; the test owns both.
struct DiskRecord {
  // The optional fields point at this object's own members, so a copy would still point into the
  // original. Tests therefore use the record where it was made. The body runs after the members
  // have their values.
  DiskRecord() {
    disk.key = 2000;
    // 1048576 KB is 1 GB, counted in steps of 1024.
    disk.capacityInKB = 1048576;
    disk.controllerKey = &controllerKey;
    disk.unitNumber = &unitNumber;
  }
  ns1__VirtualDisk disk;
  int controllerKey = 1000;
  int unitNumber = 3;
};

// The chain is followed through the parent pointers, from the disk's own file to the oldest one.
TEST(DiskObjectsTest, AFlatDiskWithTwoParentsHasAChainOfThreeOwnFileFirst) {
  ns1__VirtualDiskFlatVer2BackingInfo grandparent, parent, own;
  grandparent.fileName = "[ds1] vm/vm.vmdk";
  parent.fileName = "[ds1] vm/vm-000001.vmdk";
  parent.parent = &grandparent;
  own.fileName = "[ds1] vm/vm-000002.vmdk";
  own.parent = &parent;
  own.diskMode = "persistent";
  std::string uuid = "6000C29a";
  // The record only points at the string, which has to live until ReadDisk has run.
  own.uuid = &uuid;
  DiskRecord record;
  record.disk.backing = &own;
  VixDiskImpl disk(ReadDisk(record.disk));
  EXPECT_EQ(disk.GetId(), "config.hardware.device[2000]");
  EXPECT_EQ(disk.GetFileChain(),
            (std::vector<std::string>{"[ds1] vm/vm-000002.vmdk", "[ds1] vm/vm-000001.vmdk", "[ds1] vm/vm.vmdk"}));
  EXPECT_EQ(disk.GetFileName(), "[ds1] vm/vm-000002.vmdk");
  // The parent is the second entry of the chain, not its last.
  EXPECT_EQ(disk.GetParentFileName(), "[ds1] vm/vm-000001.vmdk");
  EXPECT_EQ(disk.GetUuid(), "6000C29a");
  EXPECT_EQ(disk.GetUnitNumber(), 3);
  EXPECT_EQ(disk.GetCapacityKB(), 1048576);
  // The disk record names its controller by key only. The bus number belongs to the controller, so
  // it stays 0 until one is set.
  EXPECT_EQ(disk.GetBusNumber(), 0) << "until the machine sets its controller";
  EXPECT_EQ(disk.GetController(), nullptr);
  EXPECT_FALSE(disk.IsRawDiskMapping());
}

// Thin gives 3. Not thin gives 2 when eagerly scrubbed and 1 when that flag is false or absent.
// Without the thin flag the result is 0, even if the scrub flag is set, as the last case shows.
TEST(DiskObjectsTest, ProvisioningAndPersistenceByTheBacking) {
  bool yes = true;
  bool no = false;
  const struct {
    // Pointers, because a null flag and a false one can lead to different results.
    bool* thin;
    bool* eager;
    const char* mode;
    std::int32_t provisioning;
    // Being independent does not matter here: "independent_persistent" is persistent, while
    // "undoable" counts as non-persistent.
    bool nonPersistent;
  } cases[] = {
      {&yes, nullptr, "persistent", 3, false},
      {&no, &yes, "independent_persistent", 2, false},
      {&no, &no, "independent_nonpersistent", 1, true},
      {&no, nullptr, "nonpersistent", 1, true},
      {nullptr, &yes, "undoable", 0, true},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so no flag carries over from the one before.
    ns1__VirtualDiskFlatVer2BackingInfo backing;
    backing.fileName = "[ds1] a.vmdk";
    backing.thinProvisioned = c.thin;
    backing.eagerlyScrub = c.eager;
    backing.diskMode = c.mode;
    DiskRecord record;
    record.disk.backing = &backing;
    VixDiskImpl disk(ReadDisk(record.disk));
    EXPECT_EQ(disk.GetProvisioning(), c.provisioning) << c.mode;
    EXPECT_EQ(disk.IsNonPersistent(), c.nonPersistent) << c.mode;
    EXPECT_EQ(disk.GetParentFileName(), "") << c.mode;
  }
}

TEST(DiskObjectsTest, MappedSparseAndUnknownBackings) {
  ns1__VirtualDiskRawDiskMappingVer1BackingInfo mapping;
  mapping.fileName = "[ds1] rdm.vmdk";
  DiskRecord mapped;
  mapped.disk.backing = &mapping;
  VixDiskImpl mappedDisk(ReadDisk(mapped.disk));
  EXPECT_TRUE(mappedDisk.IsRawDiskMapping());
  EXPECT_EQ(mappedDisk.GetFileName(), "[ds1] rdm.vmdk");
  // The same value as for a flat disk whose thin flag is absent.
  EXPECT_EQ(mappedDisk.GetProvisioning(), 0);

  ns1__VirtualDiskSparseVer2BackingInfo sparse;
  sparse.fileName = "[ds1] s.vmdk";
  sparse.diskMode = "independent_persistent";
  DiskRecord sparseRecord;
  sparseRecord.disk.backing = &sparse;
  VixDiskImpl sparseDisk(ReadDisk(sparseRecord.disk));
  EXPECT_EQ(sparseDisk.GetDiskMode(), VirtualDiskMode::IndependentPersistent);
  EXPECT_FALSE(sparseDisk.HasUnknownBacking());

  // This is the general file backing type, not one of the specific disk backings. The disk is
  // marked as unknown but still gives its file name.
  ns1__VirtualDeviceFileBackingInfo other;
  other.fileName = "[ds1] odd.vmdk";
  DiskRecord unknown;
  unknown.disk.backing = &other;
  VixDiskImpl unknownDisk(ReadDisk(unknown.disk));
  EXPECT_TRUE(unknownDisk.HasUnknownBacking());
  EXPECT_EQ(unknownDisk.GetFileChain(), std::vector<std::string>{"[ds1] odd.vmdk"});
}

TEST(DiskObjectsTest, CopiesOwnTheirControllerAndTheIteratorHandsOutCopies) {
  ns1__VirtualDiskFlatVer2BackingInfo backing;
  backing.fileName = "[ds1] a.vmdk";
  DiskRecord record;
  record.disk.backing = &backing;
  // Key 1000 matches the controller key in DiskRecord, though the test joins the two itself
  // through SetController.
  ns1__VirtualLsiLogicSASController sas;
  sas.key = 1000;
  sas.busNumber = 2;
  VixDiskControllerImpl controller(ReadDiskController(sas));
  VixDiskImpl disk(ReadDisk(record.disk));
  disk.SetController(controller);
  EXPECT_EQ(disk.GetBusNumber(), 2);

  ObjectsArrayIterator<VixDisk, VixDiskImpl> disks({disk});
  std::unique_ptr<VixDisk> first;
  ASSERT_TRUE(disks.Next(first));
  // The call at the end of the list must leave the disk from the first call in place, since the
  // checks below still read it.
  EXPECT_FALSE(disks.Next(first));
  ASSERT_NE(first->GetController(), nullptr);
  // Different addresses with equal type and bus number show a full copy and not a shared
  // controller.
  EXPECT_NE(first->GetController(), disk.GetController()) << "a copy owns its controller";
  EXPECT_EQ(first->GetController()->GetType(), ScsiControllerType::LSILogicSAS);
  EXPECT_EQ(first->GetBusNumber(), 2);
}

}  // namespace
}  // namespace VsphereTest
