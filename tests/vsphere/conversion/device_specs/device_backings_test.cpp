// What the adders send as backings, file operations and flags: disk modes and
// provisioning, drive and port backings by type, network adapters.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "soapH.h"
#include "vsphere/conversion/device_specs/device_adders.h"
#include "vsphere/conversion/device_specs/disk_adders.h"
#include "vsphere/vm/sent_config.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// One adder's device as sent, kept with the adder while it is read.
struct SentDevice {
  // The order is fixed: the adder first writes its change into spec, and only then is SentConfig
  // built from the filled spec. The accessors below read from sent, not from spec, so the tests
  // judge what goes out and not what the adder holds.
  explicit SentDevice(std::shared_ptr<VixAddDeviceSpec> made) : adder(std::move(made)) {
    adder->AddToConfigSpec(spec);
    sent = std::make_unique<SentConfig>(spec);
  }
  // at() throws when the adder added no change, so such a test fails with an exception instead of
  // reading past the end of the vector.
  const ns1__VirtualDeviceConfigSpec& Change() const { return *sent->Spec()->deviceChange.at(0); }
  const ns1__VirtualDevice& Device() const { return *Change().device; }
  // Compares the exact gSOAP type number, taken from a temporary T, so a backing of a class
  // derived from T gives null just as a missing backing does. Use dynamic_cast where a base class
  // is meant, as the CD test does.
  template <class T>
  const T* BackingAs() const {
    return Device().backing != nullptr && Device().backing->soap_type() == T().soap_type()
               ? static_cast<const T*>(Device().backing)
               : nullptr;
  }

  std::shared_ptr<VixAddDeviceSpec> adder;
  ns1__VirtualMachineConfigSpec spec;
  std::unique_ptr<SentConfig> sent;
};

TEST(DeviceBackingsTest, NewDisksAreCreatedPersistentWithBothProvisioningFlags) {
  // Only 2 sets the eager flag and only 3 the thin flag. The other values, 4 included, send both
  // as false.
  const struct {
    std::int32_t provisioning;
    bool thin;
    bool eager;
  } cases[] = {{0, false, false}, {1, false, false}, {2, false, true}, {3, true, false}, {4, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provisioning);
    // The braces give capacity, bus, unit, datastore and provisioning. The empty device list is
    // enough, since these checks look at the backing and not at controller keys.
    SentDevice disk(MakeScsiHDDAdder({}, {2048, 0, 0, "[ds1]", c.provisioning}));
    ASSERT_NE(disk.Change().fileOperation, nullptr);
    EXPECT_EQ(*disk.Change().fileOperation, ns1__VirtualDeviceConfigSpecFileOperation__create);
    const auto* flat = disk.BackingAs<ns1__VirtualDiskFlatVer2BackingInfo>();
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->fileName, "[ds1]");
    EXPECT_EQ(flat->diskMode, "persistent");
    // The flags are pointers, so a sent false differs from a flag left out. Attached disks, tested
    // below, leave thinProvisioned out.
    ASSERT_TRUE(flat->thinProvisioned && flat->eagerlyScrub) << "both flags are always sent";
    EXPECT_EQ(*flat->thinProvisioned, c.thin);
    EXPECT_EQ(*flat->eagerlyScrub, c.eager);
    EXPECT_EQ(static_cast<const ns1__VirtualDisk&>(disk.Device()).capacityInKB, 2048);
  }
}

TEST(DeviceBackingsTest, AttachedDisksByModeFlags) {
  // The mode is a set of bits: 1 makes the disk nonpersistent, 2 selects a raw mapping, 4 a clone,
  // and 8 drops the "independent_" prefix. So 13 = 8 + 4 + 1 is a nonpersistent clone with a flat
  // backing, and 2 | 4 | 8 = 14 is a persistent raw clone.
  const struct {
    std::uint32_t mode;
    bool raw;
    const char* diskMode;
    bool created;
  } cases[] = {
      {0, false, "independent_persistent", false},   {1, false, "independent_nonpersistent", false},
      {8, false, "persistent", false},               {9, false, "nonpersistent", false},
      {2, true, "independent_persistent", false},    {13, false, "nonpersistent", true},
      {2 | 4 | 8, true, "persistent", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The parent file may be given only together with the clone bit. The constructor reports a
    // mismatch either way, as ACloneWithoutParentIsReported shows, so the two forms are built by
    // separate calls.
    const bool clone = (c.mode & VixAddDeviceSpec::kAttachClone) != 0;
    SentDevice disk(MakeSCSIDiskAttacher(
        {}, clone ? VixAddDeviceSpec::AttachedHDD(c.mode, 10, 0, 1, "[ds1] vm/child.vmdk", "[ds2] old.vmdk")
                  : VixAddDeviceSpec::AttachedHDD(c.mode, 10, 0, 1, "[ds1] vm/disk.vmdk")));
    // A file operation goes out only for the two clone rows, 13 and 14; plain attaching, raw or
    // flat, sends none because the disk file already exists.
    EXPECT_EQ(disk.Change().fileOperation != nullptr, c.created);
    if (c.raw) {
      const auto* rdm = disk.BackingAs<ns1__VirtualDiskRawDiskMappingVer1BackingInfo>();
      ASSERT_NE(rdm, nullptr);
      ASSERT_NE(rdm->diskMode, nullptr);
      EXPECT_EQ(*rdm->diskMode, c.diskMode);
      EXPECT_EQ(rdm->lunUuid, nullptr);
      ASSERT_EQ(rdm->parent != nullptr, clone);
      if (clone) {
        EXPECT_EQ(rdm->parent->fileName, "[ds2] old.vmdk");
      }
      // A raw row has no flat backing, so the checks below would fail on a null pointer.
      continue;
    }
    const auto* flat = disk.BackingAs<ns1__VirtualDiskFlatVer2BackingInfo>();
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->diskMode, c.diskMode);
    EXPECT_EQ(flat->thinProvisioned, nullptr);
    ASSERT_EQ(flat->parent != nullptr, clone);
    if (!clone) {
      EXPECT_EQ(flat->fileName, "[ds1] vm/disk.vmdk");
      continue;
    }
    EXPECT_EQ(flat->fileName, "[ds1] vm/child.vmdk");
    EXPECT_EQ(flat->parent->fileName, "[ds2] old.vmdk");
    // The parent backing carries the same mode text as its child: for mode 13 both say
    // "nonpersistent".
    EXPECT_EQ(flat->parent->diskMode, c.diskMode);
  }
}

TEST(DeviceBackingsTest, ACloneWithoutParentIsReported) {
  // The counter has to exist before the disks are made, because the reports come from their
  // constructors. One is for a clone with an empty parent, the other for a parent without the
  // clone bit. Both objects are still constructed.
  ConfigAssertCounter asserts;
  VixAddDeviceSpec::AttachedHDD disk(VixAddDeviceSpec::kAttachClone, 10, 0, 0, "[ds1] a.vmdk", "");
  VixAddDeviceSpec::AttachedHDD notClone(0, 10, 0, 0, "[ds1] a.vmdk", "[ds1] b.vmdk");
  EXPECT_EQ(asserts.Reports(), 2);
}

TEST(DeviceBackingsTest, CdDrivesByType) {
  // The remote types 5, 4, 3 and 0 send an empty device name although each case passes "[ds1]
  // a.iso"; only 1 and 2 use the text. Type 0 gives the same backing as 3.
  const struct {
    std::int32_t type;
    long backing;
    const char* name;  // the sent file or device name
    int exclusive;     // -1: not a pass-through backing
  } cases[] = {
      {1, SOAP_TYPE_ns1__VirtualCdromIsoBackingInfo, "[ds1] a.iso", -1},
      {2, SOAP_TYPE_ns1__VirtualCdromAtapiBackingInfo, "[ds1] a.iso", -1},
      {5, SOAP_TYPE_ns1__VirtualCdromRemoteAtapiBackingInfo, "", -1},
      {4, SOAP_TYPE_ns1__VirtualCdromRemotePassthroughBackingInfo, "", 1},
      {3, SOAP_TYPE_ns1__VirtualCdromRemotePassthroughBackingInfo, "", 0},
      {0, SOAP_TYPE_ns1__VirtualCdromRemotePassthroughBackingInfo, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SentDevice cd(MakeCDAdder({}, {c.type, "[ds1] a.iso", 0, 0}));
    ASSERT_NE(cd.Device().backing, nullptr);
    ASSERT_EQ(cd.Device().backing->soap_type(), c.backing);
    EXPECT_EQ(cd.Change().fileOperation, nullptr);
    if (const auto* iso = cd.BackingAs<ns1__VirtualCdromIsoBackingInfo>()) {
      EXPECT_EQ(iso->fileName, c.name);
    }
    // This and the next check cast to base classes that several backings share, which the exact
    // match of BackingAs would miss. Type 2 enters this branch, types 5, 4, 3 and 0 the remote
    // one, and type 1 neither.
    if (const auto* device = dynamic_cast<const ns1__VirtualDeviceDeviceBackingInfo*>(cd.Device().backing)) {
      EXPECT_EQ(device->deviceName, c.name);
    }
    if (const auto* remote = dynamic_cast<const ns1__VirtualDeviceRemoteDeviceBackingInfo*>(cd.Device().backing)) {
      EXPECT_EQ(remote->deviceName, c.name);
    }
    // Only the pass-through rows get here, so the marker -1 is never compared. Type 4 expects
    // true, types 3 and 0 false.
    if (const auto* pass = cd.BackingAs<ns1__VirtualCdromRemotePassthroughBackingInfo>()) {
      EXPECT_EQ(pass->exclusive, c.exclusive == 1);
    }
  }
}

TEST(DeviceBackingsTest, SerialPipeEnds) {
  // Types 3 and 4 are the server end, 5 and 6 the client end, and the first of each pair sets
  // noRxLoss. The unlisted -1 is sent like 6.
  const struct {
    std::int32_t type;
    const char* endpoint;
    bool noRxLoss;
  } cases[] = {{3, "server", true}, {4, "server", false}, {5, "client", true}, {6, "client", false}, {-1, "client", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SentDevice port(MakeSCIAdder({}, {c.type, "\\\\.\\pipe\\com1", true, 0}));
    const auto* pipe = port.BackingAs<ns1__VirtualSerialPortPipeBackingInfo>();
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->pipeName, "\\\\.\\pipe\\com1");
    EXPECT_EQ(pipe->endpoint, c.endpoint);
    ASSERT_NE(pipe->noRxLoss, nullptr);
    EXPECT_EQ(*pipe->noRxLoss, c.noRxLoss);
    EXPECT_TRUE(static_cast<const ns1__VirtualSerialPort&>(port.Device()).yieldOnPoll);
  }
}

TEST(DeviceBackingsTest, PortsAndFloppiesByType) {
  // For serial and parallel ports 2 means a file, and for serial ports 0 means a host device.
  // Floppies count differently: 0 is a remote device and 1 an image.
  SentDevice serialDevice(MakeSCIAdder({}, {0, "/dev/ttyS0", false, 0}));
  ASSERT_NE(serialDevice.BackingAs<ns1__VirtualSerialPortDeviceBackingInfo>(), nullptr);
  EXPECT_EQ(serialDevice.BackingAs<ns1__VirtualSerialPortDeviceBackingInfo>()->deviceName, "/dev/ttyS0");
  SentDevice serialFile(MakeSCIAdder({}, {2, "[ds1] com.txt", false, 0}));
  ASSERT_NE(serialFile.BackingAs<ns1__VirtualSerialPortFileBackingInfo>(), nullptr);
  SentDevice parallelFile(MakeLPTAdder({}, {2, "[ds1] lpt.txt", 0}));
  ASSERT_NE(parallelFile.BackingAs<ns1__VirtualParallelPortFileBackingInfo>(), nullptr);
  EXPECT_EQ(parallelFile.BackingAs<ns1__VirtualParallelPortFileBackingInfo>()->fileName, "[ds1] lpt.txt");
  // An unlisted parallel type sends the port with no backing at all and drops the text, whereas an
  // unlisted serial type falls back to a pipe.
  SentDevice parallelOther(MakeLPTAdder({}, {7, "ignored", 0}));
  EXPECT_EQ(parallelOther.Device().backing, nullptr);
  SentDevice floppyRemote(MakeFDDAdder({}, {0, "fd0", 0}));
  ASSERT_NE(floppyRemote.BackingAs<ns1__VirtualFloppyRemoteDeviceBackingInfo>(), nullptr);
  EXPECT_EQ(floppyRemote.BackingAs<ns1__VirtualFloppyRemoteDeviceBackingInfo>()->deviceName, "fd0");
  SentDevice floppyImage(MakeFDDAdder({}, {1, "[ds1] a.flp", 0}));
  ASSERT_NE(floppyImage.BackingAs<ns1__VirtualFloppyImageBackingInfo>(), nullptr);
}

TEST(DeviceBackingsTest, NetworkAdaptersAddressesAndConnection) {
  // The address type follows from the address: an empty one gives "generated", any text here
  // "manual". Unknown and the unlisted adapter value 8 both become an E1000.
  const struct {
    NetworkAdapterType type;
    const char* mac;
    bool startConnected;
    long card;
    const char* addressType;
  } cases[] = {
      {NetworkAdapterType::Unknown, "", true, SOAP_TYPE_ns1__VirtualE1000, "generated"},
      {static_cast<NetworkAdapterType>(8), "00:50:56:01:02:03", false, SOAP_TYPE_ns1__VirtualE1000, "manual"},
      {NetworkAdapterType::PCNet32, "", true, SOAP_TYPE_ns1__VirtualPCNet32, "generated"},
      {NetworkAdapterType::VRDMA, "", true, SOAP_TYPE_ns1__VirtualVmxnet3Vrdma, "generated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mac);
    SentDevice nic(MakeNICAdder({}, {c.type, "VM Network", c.mac, 0, c.startConnected}));
    ASSERT_EQ(nic.Device().soap_type(), c.card);
    // The cast is unchecked and relies on the type number asserted just before, which is an
    // Ethernet card in each row.
    const auto& card = static_cast<const ns1__VirtualEthernetCard&>(nic.Device());
    ASSERT_TRUE(card.addressType && card.macAddress) << "an empty address is still sent";
    EXPECT_EQ(*card.addressType, c.addressType);
    EXPECT_EQ(*card.macAddress, c.mac);
    ASSERT_NE(card.connectable, nullptr);
    EXPECT_EQ(card.connectable->startConnected, c.startConnected);
    // connected stays true even in the row with startConnected false; only startConnected follows
    // the caller's flag.
    EXPECT_TRUE(card.connectable->connected);
    EXPECT_FALSE(card.connectable->allowGuestControl);
    const auto* network = nic.BackingAs<ns1__VirtualEthernetCardNetworkBackingInfo>();
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->deviceName, "VM Network");
    ASSERT_NE(network->useAutoDetect, nullptr);
    EXPECT_FALSE(*network->useAutoDetect);
  }
  // On a distributed switch the connection names the switch and the port group but no single port,
  // hence the null portKey.
  SentDevice dvs(MakeDvsNICAdder({}, {NetworkAdapterType::VMXNet3, "50 2a", "dvportgroup-9", "", 0, true}));
  const auto* port = dvs.BackingAs<ns1__VirtualEthernetCardDistributedVirtualPortBackingInfo>();
  ASSERT_TRUE(port && port->port && port->port->portgroupKey);
  EXPECT_EQ(port->port->switchUuid, "50 2a");
  EXPECT_EQ(*port->port->portgroupKey, "dvportgroup-9");
  EXPECT_EQ(port->port->portKey, nullptr);
}

TEST(DeviceBackingsTest, UsbAndVideoCardOptions) {
  ConfigAssertCounter asserts;
  // USB type 3 is not a known one: it is reported once and then sent as the USB 2 controller. The
  // key -7000 shows this, since a USB 3 controller would get -14000, and the cast below depends on
  // it.
  SentDevice unknownUsb(MakeUsbAdder({}, {3, 0}));
  EXPECT_EQ(asserts.Reports(), 1);
  EXPECT_EQ(unknownUsb.Device().key, -7000);
  const auto& ehci = static_cast<const ns1__VirtualUSBController&>(unknownUsb.Device());
  ASSERT_NE(ehci.ehciEnabled, nullptr);
  EXPECT_TRUE(*ehci.ehciEnabled);
  EXPECT_EQ(ehci.autoConnectDevices, nullptr);

  // A missing display count and a video memory size of 0 are both left out of the request, so 0
  // means "not set" here and is never sent as a size.
  SentDevice bare(MakeVideoCardAdder({}, {std::nullopt, 0, 0}));
  const auto& bareCard = static_cast<const ns1__VirtualMachineVideoCard&>(bare.Device());
  EXPECT_EQ(bareCard.numDisplays, nullptr);
  EXPECT_EQ(bareCard.videoRamSizeInKB, nullptr);
  EXPECT_EQ(bareCard.connectable, nullptr);
  SentDevice sized(MakeVideoCardAdder({}, {2, 8192, 0}));
  const auto& sizedCard = static_cast<const ns1__VirtualMachineVideoCard&>(sized.Device());
  ASSERT_TRUE(sizedCard.numDisplays && sizedCard.videoRamSizeInKB);
  EXPECT_EQ(*sizedCard.numDisplays, 2);
  EXPECT_EQ(*sizedCard.videoRamSizeInKB, 8192);
}

TEST(DeviceBackingsTest, NewScsiControllersByModel) {
  // Plain integers allow values outside the enumeration. 9 falls back to LSI Logic, the same
  // controller that 0 and 1 give.
  const std::pair<int, long> cases[] = {{0, SOAP_TYPE_ns1__VirtualLsiLogicController},
                                        {1, SOAP_TYPE_ns1__VirtualLsiLogicController},
                                        {2, SOAP_TYPE_ns1__VirtualLsiLogicSASController},
                                        {3, SOAP_TYPE_ns1__VirtualBusLogicController},
                                        {4, SOAP_TYPE_ns1__ParaVirtualSCSIController},
                                        {9, SOAP_TYPE_ns1__VirtualLsiLogicController}};
  for (const auto& [type, soapType] : cases) {
    auto controller = NewScsiController(static_cast<ScsiControllerType>(type));
    EXPECT_EQ(controller->soap_type(), soapType) << type;
    // A new controller starts on bus 0 without sharing, so whoever needs another bus has to set
    // the number afterwards.
    EXPECT_EQ(controller->sharedBus, "noSharing");
    EXPECT_EQ(controller->busNumber, 0);
  }
}

TEST(DeviceBackingsTest, DiskModeTexts) {
  EXPECT_EQ(DiskModeForFlags(0), "independent_persistent");
  // The bit 16 has no influence on the text: 1 | 16 reads like 1 alone.
  EXPECT_EQ(DiskModeForFlags(1 | 16), "independent_nonpersistent");
  EXPECT_EQ(DiskModeForFlags(8), "persistent");
  EXPECT_EQ(DiskModeForFlags(9), "nonpersistent");
}

// The disk at a bus and unit, through its controller's key.
TEST(DeviceBackingsTest, FindDeviceOnBusFollowsTheControllerKey) {
  ns1__VirtualLsiLogicController scsi0, scsi1;
  scsi0.key = 1000;
  scsi1.key = 1001;
  scsi1.busNumber = 1;
  // The key and unit fields are pointers, so these locals must outlive the searches. Key 77
  // belongs to no controller in the list.
  int key0 = 1000, key1 = 1001, orphanKey = 77, unit = 2;
  ns1__VirtualDisk orphan, onBus0, onBus1;
  orphan.controllerKey = &orphanKey;
  orphan.unitNumber = &unit;
  onBus0.controllerKey = &key0;
  onBus0.unitNumber = &unit;
  onBus1.controllerKey = &key1;
  onBus1.unitNumber = &unit;
  // All three disks have unit 2, so the unit alone cannot decide. The orphan stands before both
  // proper disks, so a search has to get past it first.
  const DeviceList devices{&scsi0, &orphan, &onBus0, &scsi1, &onBus1};
  // Spelling out long makes these initializer lists of long; the bare SOAP constants would give a
  // list of int.
  const auto scsiTypes = {long{SOAP_TYPE_ns1__VirtualLsiLogicController}};
  const auto diskTypes = {long{SOAP_TYPE_ns1__VirtualDisk}};
  ConfigAssertCounter asserts;
  // For bus 1 and unit 2 the orphan fails on its missing controller, onBus0 leads to key 1000 on
  // bus 0, and onBus1 leads to key 1001 on bus 1, which matches. The count is read right after
  // this search, before later ones can add to it.
  EXPECT_EQ(FindDeviceOnBus(devices, 1, 2, scsiTypes, diskTypes), &onBus1);
  EXPECT_EQ(asserts.Reports(), 1) << "the disk without its controller is reported and passed over";
  EXPECT_EQ(FindDeviceOnBus(devices, 0, 2, scsiTypes, diskTypes), &onBus0);
  EXPECT_EQ(FindDeviceOnBus(devices, 0, 3, scsiTypes, diskTypes), nullptr);
  // The same bus and unit find nothing when only IDE controllers are accepted, as the bus number
  // counts only within the given controller types.
  EXPECT_EQ(FindDeviceOnBus(devices, 0, 2, {long{SOAP_TYPE_ns1__VirtualIDEController}}, diskTypes), nullptr);
}

}  // namespace
}  // namespace VsphereTest
