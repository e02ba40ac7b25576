// Where a disk file lives: the datastore its backing names, the kind of
// storage the datastore's first host reaches it through, and the errors for
// what cannot be read from storage directly.

#include <gtest/gtest.h>

#include "vsphere/disks/areas/disk_areas_host.h"
#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::StorageDesc;
using VirtualWareRaw::StorageType;
using VirtualWareRaw::VixDiskAreas;

// Checks how VixDiskAreas describes the storage behind a disk file, together with the two free
// functions that parse a datastore name from a path and gather iSCSI unit names. The fixture keeps
// one VixDiskAreas over one host for a whole test, so the recorded requests add up across the rows
// of a table. ErrorOf turns a thrown error into a code and text, which lets one loop compare all
// the failing cases.
class StorageDescTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.disks = {{2000, 1024, "VirtualDiskFlatVer2BackingInfo", {"[local1] vm/a.vmdk"}, "ds-local1", ""},
                   {2001, 1024, "VirtualDiskFlatVer2BackingInfo", {"[local1] vm/b.vmdk"}, "", ""}};
  }

  // The error code and text of the call, or 0 when it succeeds.
  template <class Call>
  std::pair<std::uint32_t, std::string> ErrorOf(Call call) {
    // Only Common::Error becomes a result; another exception type passes through and fails the
    // test.
    try {
      call();
    } catch (const Common::Error& error) {
      return {error.GetCode(), error.GetFullTextUtf8()};
    }
    return {0, {}};
  }

  DiskAreasHost host_;
  // Declared after host_, whose session it takes, and built before SetUp fills the disks, which
  // works because the list is read only when a call needs it.
  VixDiskAreas areas_{"vm-1", "snapshot-1", host_.Session(), nullptr};
};

TEST_F(StorageDescTest, EachKindOfDatastore) {
  const struct {
    const char* path;
    StorageType type;
    std::set<std::string> ids;
  } cases[] = {
      {"[nfs1] vm/a.vmdk", StorageType::Nfs, {"nas.example:/export"}},
      {"[iscsi1] vm/a.vmdk", StorageType::Iscsi, {"naa.6000c29a"}},
      {"[local1] vm/a.vmdk", StorageType::Local, {}},
  };
  for (const auto& c : cases) {
    // The key and the path play separate parts: key 2000 leads to ds-local1 and its hosts in every
    // row, while the name in brackets picks the volume, so "[nfs1] vm/a.vmdk" is described as NFS.
    const StorageDesc desc = areas_.GetStorageDesc(2000, c.path);
    EXPECT_EQ(desc.Type, c.type) << c.path;
    EXPECT_EQ(desc.ExternalStorageIDs, c.ids) << c.path;
    EXPECT_EQ(desc.Path, c.path);
  }
  // Each description reads the device's datastore, its hosts and the first host's storage.
  const std::vector<std::string> reads = host_.Server().RequestsOf("RetrieveProperties");
  // Three paths times three reads. The snapshot is read again for each description, unlike the
  // lookup by key, which keeps its list. The assertion also guards the indexing below.
  ASSERT_EQ(reads.size(), 9u);
  EXPECT_TRUE(HasText(reads[0], SentReferenceElement("obj", "VirtualMachineSnapshot", "snapshot-1")));
  EXPECT_TRUE(HasText(reads[1], SentReferenceElement("obj", "Datastore", "ds-local1")));
  EXPECT_TRUE(HasText(reads[2], SentReferenceElement("obj", "HostSystem", "host-1")));
}

TEST_F(StorageDescTest, WhatCannotBeDescribed) {
  const struct {
    const char* name;
    std::int32_t key;
    const char* path;
    bool withoutHosts;
    std::string text;
  } cases[] = {
      {"a backing without datastore", 2001, "[local1] vm/b.vmdk", false,
       "Failed to detect a datastore for disk '[local1] vm/b.vmdk'."},
      {"a datastore without hosts", 2000, "[local1] vm/a.vmdk", true,
       "Failed to get the information about hosts associated with datastore 'ds-local1'."},
      {"Fibre Channel", 2000, "[fc1] vm/a.vmdk", false,
       "Cannot get the physical location of datastore 'fc1'. The datastore type is not supported."},
      {"a volume the host does not know", 2000, "[gone] vm/a.vmdk", false,
       "Cannot get the physical location of datastore 'gone'. The datastore type is not supported."},
      {"iSCSI without units", 2000, "[iscsi0] vm/a.vmdk", false, "An internal error."},
  };
  for (const auto& c : cases) {
    if (c.withoutHosts) host_.datastoreHosts.clear();
    const auto [code, text] = ErrorOf([&] { areas_.GetStorageDesc(c.key, c.path); });
    // Every cause shares this code, so only the text tells them apart.
    EXPECT_EQ(code, VirtualWareRaw::kUsedAreasErrorCode) << c.name;
    EXPECT_TRUE(HasText(text, c.text)) << c.name << ": " << text;
    // Restored after each row, so that the rows following the one without hosts get past the host
    // lookup and fail for their own reason.
    host_.datastoreHosts = {"host-1"};
  }
}

TEST(DatastoreNameOfPathTest, TheTextBetweenTheFirstBrackets) {
  // Malformed paths give an empty name and no error: in "ds1] [a" the closing bracket comes before
  // the opening one. In "[a]b] c" the first closing bracket ends the name, which leaves "a".
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"[ds1] vm/disk.vmdk", "ds1"}, {"[] a.vmdk", ""},       {"ds1] [a", ""},
      {"[ds1 a.vmdk", ""},           {"a.vmdk", ""},          {"[a]b] c", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualWareRaw::GetDatastoreNameOfPath(c.path), c.name) << c.path;
}

TEST(IscsiUnitNamesTest, EveryUnitOfEveryTargetOnceInOrder) {
  VirtualWareRaw::VmfsVolumeInfo volume;
  // naa.b sits under both targets but appears once in the result, and the set puts naa.a first
  // although it is listed second. The adapter without targets adds nothing.
  volume.iScsiAdapters = {{"iqn.a", {{"10.0.0.1", "iqn.t1", {{"naa.b", 1, "Unit B"}, {"naa.a", 2, "Unit A"}}},
                                     {"10.0.0.2", "iqn.t2", {{"naa.b", 1, "Unit B"}}}}},
                          {"iqn.b", {}}};
  EXPECT_EQ(VirtualWareRaw::CollectIscsiUnitNames(volume), (std::set<std::string>{"naa.a", "naa.b"}));
  // A volume without adapters is no error here; it gives an empty set.
  EXPECT_TRUE(VirtualWareRaw::CollectIscsiUnitNames({}).empty());
}

}  // namespace
}  // namespace VsphereTest
