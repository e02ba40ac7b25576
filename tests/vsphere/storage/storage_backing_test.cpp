// The datastore backing and hosts against the stand-in: NAS and VMFS
// volumes with their iSCSI and Fibre Channel paths (which the simulator
// lacks), and the answers without volume or host information.

#include <gtest/gtest.h>

#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/storage/storage_backing.h"

namespace VsphereTest {
namespace {

// Wraps the mount entries in the one property that lists a host's volumes; Devices supplies the
// other property, and tests join the two strings.
std::string Volumes(const std::string& mounts) {
  return Property("fileSystemVolumeInfo", "HostFileSystemVolumeInfo", mounts);
}

// The two nested mountInfo elements differ: the outer one is an entry of the volume list, the
// inner one holds how the host mounts that volume. The type argument makes the volume a NAS or a
// VMFS one.
std::string VolumeMount(const std::string& type, const std::string& inner) {
  return "<mountInfo><mountInfo><accessMode>readWrite</accessMode></mountInfo><volume xsi:type=\"" + type + "\">" +
         inner + "</volume></mountInfo>";
}

// Each character of disks becomes one extent, in order: "abc" gives the disk names diska, diskb
// and diskc, which are matched with the canonicalName values in Devices.
std::string Vmfs(const std::string& name, const std::string& disks) {
  std::string extents;
  for (char disk : disks) extents += "<extent><diskName>disk" + std::string(1, disk) + "</diskName><partition>1</partition></extent>";
  return VolumeMount("HostVmfsVolume", "<type>VMFS</type><name>" + name + "</name><capacity>1</capacity>" + extents);
}

// Disk a is LUN key-a (display name "Disk A") behind two iSCSI targets of
// vmhba33 (LUN numbers 3, then 4) and one Fibre Channel target of vmhba2;
// disk b has no display name and is reached by two targets of vmhba33, one
// without transport; disk c is not a LUN.
std::string Devices() {
  // The parts are joined by key. An extent's diska leads to the scsiLun with key-a; the topology
  // entries naming key-a are l1 and l2 under key-33 and l4 under key-2; those keys lead to the two
  // host adapters. A changed key therefore breaks a path without making the XML invalid.
  return Property(
      "storageDeviceInfo", "HostStorageDeviceInfo",
      "<hostBusAdapter xsi:type=\"HostInternetScsiHba\"><key>key-33</key><device>vmhba33</device>"
      "<iScsiName>iqn.host</iScsiName></hostBusAdapter>"
      "<hostBusAdapter xsi:type=\"HostFibreChannelHba\"><key>key-2</key><device>vmhba2</device>"
      "<portWorldWideName>2305843009213693953</portWorldWideName><nodeWorldWideName>-2</nodeWorldWideName>"
      "</hostBusAdapter>"
      "<scsiLun xsi:type=\"HostScsiDisk\"><key>key-a</key><uuid>uuid-a</uuid><canonicalName>diska</canonicalName>"
      "<displayName>Disk A</displayName><lunType>disk</lunType></scsiLun>"
      "<scsiLun xsi:type=\"HostScsiDisk\"><key>key-b</key><uuid>uuid-b</uuid><canonicalName>diskb</canonicalName>"
      "<lunType>disk</lunType></scsiLun>"
      "<scsiTopology>"
      "<adapter><key>i33</key><adapter>key-33</adapter>"
      "<target><key>t1</key><target>0</target><lun><key>l1</key><lun>3</lun><scsiLun>key-a</scsiLun></lun>"
      "<transport xsi:type=\"HostInternetScsiTargetTransport\"><iScsiName>iqn.t1</iScsiName><iScsiAlias></iScsiAlias>"
      "<address>10.0.0.1:3260</address><address>10.0.0.9:3260</address></transport></target>"
      "<target><key>t2</key><target>1</target><lun><key>l2</key><lun>4</lun><scsiLun>key-a</scsiLun></lun>"
      "<transport xsi:type=\"HostInternetScsiTargetTransport\"><iScsiName>iqn.t2</iScsiName><iScsiAlias></iScsiAlias>"
      "</transport></target>"
      "<target><key>t3</key><target>2</target><lun><key>l3</key><lun>5</lun><scsiLun>key-b</scsiLun></lun>"
      "<transport xsi:type=\"HostInternetScsiTargetTransport\"><iScsiName>iqn.t3</iScsiName><iScsiAlias></iScsiAlias>"
      "</transport></target>"
      "<target><key>t5</key><target>3</target><lun><key>l5</key><lun>6</lun><scsiLun>key-b</scsiLun></lun></target>"
      "</adapter>"
      "<adapter><key>f2</key><adapter>key-2</adapter>"
      "<target><key>t4</key><target>0</target><lun><key>l4</key><lun>7</lun><scsiLun>key-a</scsiLun></lun>"
      "<transport xsi:type=\"HostFibreChannelTargetTransport\"><portWorldWideName>11</portWorldWideName>"
      "<nodeWorldWideName>12</nodeWorldWideName></transport></target>"
      "</adapter>"
      "</scsiTopology>");
}

class StorageBackingTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>()); }

  std::unique_ptr<VirtualWareRaw::StorageBackingEx> Backing(const std::string& sets) {
    // Queued before the backing is created, because that is when the reply is read. SessionReplies
    // has no standing RetrieveProperties reply, so a further read would get a fault.
    server_.Queue("RetrieveProperties", {PropertiesReply("HostStorageSystem", "storageSystem-1", sets)});
    return VirtualWareRaw::CreateDatastoreBacking(session_, "host-1");
  }

  // Declared before session_, so the session is destroyed first, while the server can still answer
  // it.
  SoapStandIn server_{SessionReplies()};
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
};

TEST_F(StorageBackingTest, NasVolumeIsFoundByItsExactName) {
  auto backing = Backing(Volumes(VolumeMount(
      "HostNasVolume", "<type>NFS</type><name>nfs1</name><capacity>1</capacity><remoteHost>filer</remoteHost>"
                       "<remotePath>/export/a</remotePath>")));
  VirtualWareRaw::NasVolumeInfo nas;
  ASSERT_TRUE(backing->GetNasVolume("nfs1", nas));
  EXPECT_EQ(nas.remoteHost, "filer");
  EXPECT_EQ(nas.remotePath, "/export/a");
  VirtualWareRaw::VmfsVolumeInfo vmfs;
  // The name exists, but as a NAS volume, so the VMFS look-up must not find it.
  EXPECT_FALSE(backing->GetVmfsVolume("nfs1", vmfs));
  // Differs from "nfs1" only in case, which is enough for no match.
  EXPECT_FALSE(backing->Clone()->GetNasVolume("NFS1", nas));
  EXPECT_TRUE(server_.LastRequest().find("configManager.storageSystem") != std::string::npos);
}

TEST_F(StorageBackingTest, VmfsVolumePathsThroughIscsiAndFibreChannel) {
  auto backing = Backing(Volumes(Vmfs("vmfs1", "abc")) + Devices());
  VirtualWareRaw::VmfsVolumeInfo volume;
  ASSERT_TRUE(backing->GetVmfsVolume("vmfs1", volume));
  // Disk a: one iSCSI adapter with two targets, then one Fibre Channel
  // adapter; disk b: one more iSCSI adapter record. Nothing is merged.
  ASSERT_EQ(volume.iScsiAdapters.size(), 2u);
  // Records follow the order of the extents, so the first belongs to disk a and holds targets t1
  // and t2.
  const auto& iscsi = volume.iScsiAdapters[0];
  EXPECT_EQ(iscsi.iScsiName, "iqn.host");
  ASSERT_EQ(iscsi.targets.size(), 2u);
  // Target t1 lists two addresses and the first is kept; t2 lists none, which gives the empty
  // string below.
  EXPECT_EQ(iscsi.targets[0].address, "10.0.0.1:3260");
  EXPECT_EQ(iscsi.targets[0].iScsiName, "iqn.t1");
  EXPECT_EQ(iscsi.targets[1].address, "");
  for (const auto& target : iscsi.targets) {
    ASSERT_EQ(target.luns.size(), 1u);
    EXPECT_EQ(target.luns[0].diskName, "diska");
    EXPECT_EQ(target.luns[0].lunName, "Disk A");
    // The last reaching target's entry gives the number.
    EXPECT_EQ(target.luns[0].lunNumber, 4);
  }
  EXPECT_EQ(volume.iScsiAdapters[1].targets.size(), 1u);
  ASSERT_EQ(volume.fcAdapters.size(), 1u);
  EXPECT_EQ(volume.fcAdapters[0].portWorldWideName, 2305843009213693953u);
  // The reply carries the signed value -2, which as an unsigned 64-bit number is 2^64 - 2.
  EXPECT_EQ(volume.fcAdapters[0].nodeWorldWideName, 0xFFFFFFFFFFFFFFFEu);
  ASSERT_EQ(volume.fcAdapters[0].targets.size(), 1u);
  EXPECT_EQ(volume.fcAdapters[0].targets[0].portWorldWideName, 11u);
  EXPECT_EQ(volume.fcAdapters[0].targets[0].nodeWorldWideName, 12u);
  // The number is settled per adapter: key-a ends at 4 under key-33 but is 7 under key-2.
  EXPECT_EQ(volume.fcAdapters[0].targets[0].luns[0].lunNumber, 7);
}

TEST_F(StorageBackingTest, LunNameFallsBackToItsUuid) {
  auto backing = Backing(Volumes(Vmfs("vmfs2", "b")) + Devices());
  VirtualWareRaw::VmfsVolumeInfo volume;
  ASSERT_TRUE(backing->GetVmfsVolume("vmfs2", volume));
  ASSERT_EQ(volume.iScsiAdapters.size(), 1u);
  // The target without transport is left out.
  ASSERT_EQ(volume.iScsiAdapters[0].targets.size(), 1u);
  EXPECT_EQ(volume.iScsiAdapters[0].targets[0].iScsiName, "iqn.t3");
  // Disk b has no displayName, and the uuid is taken rather than the canonical name "diskb".
  EXPECT_EQ(volume.iScsiAdapters[0].targets[0].luns[0].lunName, "uuid-b");
  // Target t3 says 5 and t5 says 6. Although t5 has no transport and yields no target record, its
  // entry still sets the number.
  EXPECT_EQ(volume.iScsiAdapters[0].targets[0].luns[0].lunNumber, 6);
}

TEST_F(StorageBackingTest, VolumesWithoutDeviceInformationOrKnownDisksHaveNoAdapters) {
  // The first pass sends no storageDeviceInfo property at all; the second sends it, but with no
  // LUN named diskc. Both must still find the volume, only without adapters.
  for (const std::string& devices : {std::string(), Devices()}) {
    auto backing = Backing(Volumes(Vmfs("vmfs3", "c")) + devices);
    VirtualWareRaw::VmfsVolumeInfo volume;
    ASSERT_TRUE(backing->GetVmfsVolume("vmfs3", volume));
    EXPECT_TRUE(volume.iScsiAdapters.empty());
    EXPECT_TRUE(volume.fcAdapters.empty());
  }
}

TEST_F(StorageBackingTest, NoVolumeInformationIsAnErrorAndNoObjectIsNone) {
  try {
    // The object arrives with its devices but without fileSystemVolumeInfo, and creating the
    // backing must throw.
    Backing(Devices());
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kGeneralErrorCode);
  }
  // This response has no returnval, so no object at all. That is not an error: the backing is
  // created and finds no volume.
  server_.Queue("RetrieveProperties", {{200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\"/>"}});
  VirtualWareRaw::NasVolumeInfo nas;
  EXPECT_FALSE(VirtualWareRaw::CreateDatastoreBacking(session_, "host-1")->GetNasVolume("", nas));
}

TEST_F(StorageBackingTest, DatastoreHostsInTheServersOrder) {
  // The hosts are out of numerical order, one is marked as not mounted and one is read-only, so
  // the result shows that nothing is sorted or filtered.
  server_.Queue("RetrieveProperties",
                {PropertiesReply("Datastore", "datastore-1",
                                 Property("host", "ArrayOfDatastoreHostMount",
                                          "<DatastoreHostMount><key type=\"HostSystem\">host-3</key><mountInfo>"
                                          "<accessMode>readWrite</accessMode><mounted>false</mounted></mountInfo>"
                                          "</DatastoreHostMount><DatastoreHostMount><key type=\"HostSystem\">host-1"
                                          "</key><mountInfo><accessMode>readOnly</accessMode></mountInfo>"
                                          "</DatastoreHostMount><DatastoreHostMount><key type=\"HostSystem\">"
                                          "host-2</key><mountInfo><accessMode>readWrite</accessMode></mountInfo>"
                                          "</DatastoreHostMount>"))});
  // The parentheses around the expected list keep the macro from splitting it at its commas.
  EXPECT_EQ(VirtualWareRaw::CollectDatastoreHosts(session_, "datastore-1"),
            (std::list<std::wstring>{L"host-3", L"host-1", L"host-2"}));

  // The property is present but is a plain string instead of a mount array, which must give an
  // error that names the datastore.
  server_.Queue("RetrieveProperties", {PropertiesReply("Datastore", "datastore-1", Property("host", "xsd:string", "x"))});
  try {
    VirtualWareRaw::CollectDatastoreHosts(session_, "datastore-1");
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kGeneralErrorCode);
    EXPECT_NE(error.GetFullTextUtf8().find("datastore-1"), std::string::npos);
  }
}

}  // namespace
}  // namespace VsphereTest
