// A machine's device list sorted into collections: read by the exact SOAP
// type of each record, in list order, skipping what is not collected.

#include "vsphere/vm/object/device_collections.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "soapH.h"
#include "vsphere/conversion/machine_config/device_list.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Owns the records of one device list.
class DeviceListBuilder {
 public:
  // Each record gets its own allocation, so the returned reference stays good while the vectors
  // grow. The list holds a plain pointer and owned_ holds the ownership, and records stand in the
  // list in the order of the calls.
  template <class Record>
  Record& Add(int key) {
    auto record = std::make_unique<Record>();
    record->key = key;
    // Taken before the move below, which leaves record empty.
    Record& added = *record;
    list_.VirtualDevice.push_back(record.get());
    owned_.push_back(std::move(record));
    return added;
  }

  // A CD-ROM with an ISO image, on the controller.
  void AddCdrom(int key, int controllerKey) {
    // Like the cards and disks, the drive points at its backing through a plain pointer, which has
    // to be read before the backing is moved into owned_.
    auto& drive = Add<ns1__VirtualCdrom>(key);
    auto backing = std::make_unique<ns1__VirtualCdromIsoBackingInfo>();
    // The file name follows from the key, so a test can tell the drives apart: key 3000 gives
    // "[ds1] iso/3000.iso".
    backing->fileName = "[ds1] iso/" + std::to_string(key) + ".iso";
    drive.backing = backing.get();
    drive.controllerKey = Int(controllerKey);
    drive.unitNumber = Int(0);
    owned_.push_back(std::move(backing));
  }

  // The controller is named by key alone and need not be in the list yet. The file name follows
  // from the key, so 2000 gives "[ds1] vm/2000.vmdk".
  void AddDisk(int key, int controllerKey) {
    auto& disk = Add<ns1__VirtualDisk>(key);
    auto backing = std::make_unique<ns1__VirtualDiskFlatVer2BackingInfo>();
    backing->fileName = "[ds1] vm/" + std::to_string(key) + ".vmdk";
    backing->diskMode = "persistent";
    disk.backing = backing.get();
    disk.controllerKey = Int(controllerKey);
    disk.unitNumber = Int(0);
    owned_.push_back(std::move(backing));
  }

  // Every card gets the same MAC address whatever its address type, so a test sees whether the
  // address was kept or dropped because of the type.
  template <class Card>
  Card& AddCard(int key, const char* addressType) {
    auto& card = Add<Card>(key);
    card.addressType = Text(addressType);
    card.macAddress = Text("00:50:56:aa:bb:cc");
    auto backing = std::make_unique<ns1__VirtualEthernetCardNetworkBackingInfo>();
    backing->deviceName = "VM Network";
    card.backing = backing.get();
    owned_.push_back(std::move(backing));
    return card;
  }

  // Optional fields of the SOAP records are pointers, where null means absent. Each value is
  // allocated on its own, so its address survives later calls that grow the vector.
  int* Int(int value) {
    ints_.push_back(std::make_unique<int>(value));
    return ints_.back().get();
  }
  std::string* Text(const char* value) {
    texts_.push_back(std::make_unique<std::string>(value));
    return texts_.back().get();
  }
  bool* Flag(bool value) {
    flags_.push_back(std::make_unique<bool>(value));
    return flags_.back().get();
  }
  // The records in the list belong to this builder, so the list can be read only while the builder
  // lives.
  const ns1__ArrayOfVirtualDevice& List() const { return list_; }

 private:
  ns1__ArrayOfVirtualDevice list_;
  // Devices and backings of different types share this vector through their common base.
  std::vector<std::unique_ptr<ns1__DynamicData>> owned_;
  std::vector<std::unique_ptr<int>> ints_;
  std::vector<std::unique_ptr<std::string>> texts_;
  // Separate allocations are needed here: a std::vector<bool> packs its elements and could not
  // give out a bool pointer.
  std::vector<std::unique_ptr<bool>> flags_;
};

// The collections of the list as the machine's reads make them.
DeviceCollections Collect(const ns1__ArrayOfVirtualDevice& list) { return CollectDevices(ReadDeviceRecords(list)); }

// The temporary list lives until the end of the statement, long enough for the reads inside
// Collect.
TEST(DeviceCollectionsTest, AnEmptyListGivesEmptyCollections) {
  const DeviceCollections devices = Collect(ns1__ArrayOfVirtualDevice());
  EXPECT_TRUE(devices.videoCards.empty() && devices.disks.empty() && devices.networkAdapters.empty() &&
              devices.cdRoms.empty() && devices.floppies.empty() && devices.serialPorts.empty() &&
              devices.parallelPorts.empty() && devices.usbControllers.empty() && devices.diskControllers.empty());
}

// The keys are out of order on purpose: CD-ROM 3002 is added before 3000, so sorting by key would
// fail the test.
TEST(DeviceCollectionsTest, RecordsGoToTheirCollectionsInListOrder) {
  DeviceListBuilder list;
  list.Add<ns1__VirtualPCIController>(100);
  list.Add<ns1__VirtualIDEController>(200).busNumber = 0;
  list.Add<ns1__VirtualIDEController>(201).busNumber = 1;
  list.AddCdrom(3002, 201);
  // The disk comes before its controller 1000, which is added further down.
  list.AddDisk(2000, 1000);
  list.AddCdrom(3000, 200);
  // Bus 2 sets this controller apart from the two IDE controllers on buses 0 and 1.
  list.Add<ns1__VirtualSCSIController>(1000).busNumber = 2;
  list.Add<ns1__VirtualKeyboard>(600);
  list.Add<ns1__VirtualMachineVideoCard>(500);
  list.Add<ns1__VirtualUSBController>(7000).ehciEnabled = list.Flag(true);
  // No flag is set here, so the xHCI type checked below comes from the record's type.
  list.Add<ns1__VirtualUSBXHCIController>(14000);

  DeviceCollections devices = Collect(list.List());
  EXPECT_EQ(DeviceIds(devices.cdRoms),
            (std::list<std::string>{"config.hardware.device[3002]", "config.hardware.device[3000]"}));
  ASSERT_EQ(devices.disks.size(), 1u);
  EXPECT_EQ(devices.disks[0].GetFileName(), "[ds1] vm/2000.vmdk");
  // The three are IDE 200, IDE 201 and SCSI 1000, so index 2 below is the SCSI controller. The
  // assertion stops the test before a short vector is indexed.
  ASSERT_EQ(devices.diskControllers.size(), 3u) << "PCI and keyboard are not collected";
  EXPECT_EQ(devices.diskControllers[2].GetType(), ScsiControllerType::LSILogic) << "the base SCSI type is LSI Logic";
  EXPECT_EQ(devices.diskControllers[2].GetBusNumber(), 2);
  ASSERT_EQ(devices.usbControllers.size(), 2u);
  EXPECT_EQ(devices.usbControllers[0].GetType(), UsbControllerEhci);
  EXPECT_EQ(devices.usbControllers[1].GetType(), UsbControllerXhci);
  EXPECT_EQ(DeviceIds(devices.videoCards), std::list<std::string>{"config.hardware.device[500]"});

  EXPECT_NE(FindDeviceById(devices.cdRoms, "config.hardware.device[3000]"), nullptr);
  // 300 is the beginning of 3000, so a lookup by partial number would wrongly find the drive
  // above.
  EXPECT_EQ(FindDeviceById(devices.cdRoms, "config.hardware.device[300]"), nullptr) << "ids compare whole";
}

// All four cards carry the same MAC address, but only the two marked "manual" report it. For
// "generated" and "assigned" the adapter's address reads as empty.
TEST(DeviceCollectionsTest, AdaptersByTheirExactTypeAndOnlyManualAddresses) {
  DeviceListBuilder list;
  list.AddCard<ns1__VirtualE1000e>(4000, "manual");
  list.AddCard<ns1__VirtualPCNet32>(4001, "generated");
  list.AddCard<ns1__VirtualVmxnet3Vrdma>(4002, "assigned");
  list.AddCard<ns1__VirtualVmxnet2>(4003, "manual");
  DeviceCollections devices = Collect(list.List());
  const struct {
    NetworkAdapterType type;
    const char* mac;
  } expected[] = {
      {NetworkAdapterType::E1000E, "00:50:56:aa:bb:cc"},
      {NetworkAdapterType::PCNet32, ""},
      {NetworkAdapterType::VRDMA, ""},
      {NetworkAdapterType::VMXNet2, "00:50:56:aa:bb:cc"},
  };
  // Equal sizes make it valid to use one index for both arrays in the loop.
  ASSERT_EQ(devices.networkAdapters.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(devices.networkAdapters[i].GetAdapterType(), expected[i].type) << i;
    EXPECT_EQ(devices.networkAdapters[i].GetMacAddress(), expected[i].mac) << i;
    EXPECT_EQ(devices.networkAdapters[i].GetNetworkName(), L"VM Network") << i;
  }
}

// The source collections are destroyed before the copy is read, so the copy must not depend on
// objects they owned.
TEST(DeviceCollectionsTest, ACopyOutlivesTheCollectionsItCameFrom) {
  DeviceListBuilder list;
  list.Add<ns1__VirtualIDEController>(200);
  list.AddCdrom(3000, 200);
  // Held on the heap so that reset() can end its life in the middle of the test.
  auto devices = std::make_unique<DeviceCollections>(Collect(list.List()));
  const DeviceCollections copy = *devices;
  devices.reset();
  ASSERT_EQ(copy.cdRoms.size(), 1u);
  EXPECT_EQ(VixCDRomImpl(copy.cdRoms[0]).GetBackingName(), "[ds1] iso/3000.iso");
}

}  // namespace
}  // namespace VsphereTest
