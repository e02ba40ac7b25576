// The device objects made from a machine's device records: kinds, backings,
// what is copied, and the records they report instead of failing on.

#include <gtest/gtest.h>

#include <atomic>

#include "core/error/assertion.h"
#include "core/error/assertion_config.h"
#include "soapH.h"
#include "vsphere/conversion/machine_config/device_readers.h"
#include "vsphere/records/device_types.h"
#include "vsphere/vm/devices/disk_controller.h"
#include "vsphere/vm/devices/net_adapter.h"
#include "vsphere/vm/devices/ports.h"
#include "vsphere/vm/devices/removable_drives.h"
#include "vsphere/vm/devices/storage_io_allocation.h"
#include "vsphere/vm/devices/usb_controller.h"
#include "vsphere/vm/devices/video_card.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Global because the event hook is a plain function pointer and carries no object to count in. It
// is shared by all counters, so two of them alive at once would disturb each other.
std::atomic<int> deviceAssertReports{0};

// The arguments are ignored, as the tests compare how many reports came and not what they said.
void CountDeviceAssertReport(int, std::uint32_t, std::uint32_t, const char*) noexcept { ++deviceAssertReports; }

// Counts the failed safe assertions of its scope instead of reporting them.
class DeviceAssertCounter {
 public:
  // The old settings are saved before anything is replaced, so the destructor can put them back.
  DeviceAssertCounter() : saved_(Common::ReadSafeAssertConfig()) {
    Common::SetSafeAssertConfigForTesting({Common::SAFE_ASSERT_EVENT, nullptr});
    previous_ = Common::SetAssertionEventHook(&CountDeviceAssertReport);
    // Reset for each new counter, so reports left from an earlier test do not show up in this one.
    deviceAssertReports = 0;
  }
  // Restores the hook and then the configuration, the reverse of the order in which they were
  // replaced. It also runs when an ASSERT leaves the test early.
  ~DeviceAssertCounter() {
    Common::SetAssertionEventHook(previous_);
    Common::SetSafeAssertConfigForTesting(saved_);
  }
  // A running total since construction. The tests compare it with growing numbers, so a step that
  // should stay silent is checked by the total not moving.
  int Reports() const { return deviceAssertReports; }

 private:
  Common::SafeAssertConfig saved_;
  Common::AssertionEventHook previous_ = nullptr;
};

TEST(DeviceObjectsTest, ControllersByTheirRecordType) {
  ns1__VirtualLsiLogicController lsi;
  ns1__VirtualSCSIController scsi;
  ns1__VirtualLsiLogicSASController sas;
  ns1__VirtualBusLogicController busLogic;
  ns1__ParaVirtualSCSIController pvscsi;
  ns1__VirtualIDEController ide;
  ns1__VirtualAHCIController ahci;
  ns1__VirtualSATAController sata;
  ns1__VirtualNVMEController nvme;
  // The records are reached through their common base, so the reader has to tell the model from
  // the dynamic type. The plain SCSI record counts as LSI Logic, and the AHCI and plain SATA
  // records both count as SATA.
  const std::pair<ns1__VirtualController*, ScsiControllerType> cases[] = {
      {&lsi, ScsiControllerType::LSILogic},      {&scsi, ScsiControllerType::LSILogic},
      {&sas, ScsiControllerType::LSILogicSAS},   {&busLogic, ScsiControllerType::BusLogic},
      {&pvscsi, ScsiControllerType::Paravirtual}, {&ide, ScsiControllerType::IDE},
      {&ahci, ScsiControllerType::SATA},         {&sata, ScsiControllerType::SATA},
      {&nvme, ScsiControllerType::NVME},
  };
  DeviceAssertCounter asserts;
  for (const auto& [record, model] : cases) {
    record->key = 1000;
    record->busNumber = 2;
    VixDiskControllerImpl controller(ReadDiskController(*record));
    EXPECT_EQ(controller.GetType(), model);
    EXPECT_EQ(controller.GetBusNumber(), 2);
    EXPECT_EQ(controller.GetKey(), 1000);
    // The id is made from the device key in the form of a property path, so key 1000 gives
    // config.hardware.device[1000].
    EXPECT_EQ(controller.GetId(), "config.hardware.device[1000]");
    // The clone has to keep the model, also when it is made through the object and not from the
    // record.
    EXPECT_EQ(controller.Clone()->GetType(), model);
  }
  // None of the nine known record types may trip an assertion, neither when read nor when cloned.
  EXPECT_EQ(asserts.Reports(), 0);
  EXPECT_TRUE(IsSataController(*std::make_unique<VixDiskControllerImpl>(ReadDiskController(ahci))));
  EXPECT_TRUE(IsNvmeController(*std::make_unique<VixDiskControllerImpl>(ReadDiskController(nvme))));
  EXPECT_TRUE(IsScsiController(*std::make_unique<VixDiskControllerImpl>(ReadDiskController(pvscsi))));
  // An IDE controller shares the ScsiControllerType enumeration but is not a SCSI controller to
  // this check.
  EXPECT_FALSE(IsScsiController(*std::make_unique<VixDiskControllerImpl>(ReadDiskController(ide))));

  // A controller that holds no disks is still turned into an object. It gets the type Unknown and
  // one reported assertion instead of an exception.
  ns1__VirtualPCIController pci;
  EXPECT_EQ(VixDiskControllerImpl(ReadDiskController(pci)).GetType(), ScsiControllerType::Unknown);
  EXPECT_EQ(asserts.Reports(), 1);
}

TEST(DeviceObjectsTest, StorageAllocationAndVideoCardCopyWhatIsSet) {
  // Nothing is set yet, so limit and shares are null pointers in the record and have to come out
  // as null, not as zero values.
  ns1__StorageIOAllocationInfo info;
  EXPECT_EQ(StorageIOAllocationImpl(ReadStorageIOAllocation(info)).GetLimit(), nullptr);
  EXPECT_EQ(StorageIOAllocationImpl(ReadStorageIOAllocation(info)).GetShares(), nullptr);
  LONG64 limit = 500;
  ns1__SharesInfo shares;
  shares.shares = 2000;
  shares.level = ns1__SharesLevel__high;
  info.limit = &limit;
  info.shares = &shares;
  StorageIOAllocationImpl allocation(ReadStorageIOAllocation(info));
  const std::unique_ptr<StorageIOAllocationImpl> copy = allocation.Clone();
  // Changing the source after the clone shows that the value was copied: the clone still says 500,
  // so no pointer into the record is kept.
  limit = 0;
  ASSERT_NE(copy->GetLimit(), nullptr);
  EXPECT_EQ(*copy->GetLimit(), 500);
  EXPECT_EQ(copy->GetShares()->Shares, 2000);
  EXPECT_EQ(copy->GetShares()->Level, SharesLevel::High);

  ns1__VirtualMachineVideoCard card;
  card.key = 500;
  // An unset pointer in the record becomes an empty optional, which keeps "not reported" apart
  // from zero.
  EXPECT_FALSE(VixVMVideoCardImpl(ReadVideoCard(card)).GetNumDisplays().has_value());
  EXPECT_FALSE(VixVMVideoCardImpl(ReadVideoCard(card)).GetVideoRamKB().has_value());
  int displays = 2;
  LONG64 ram = 8192;
  card.numDisplays = &displays;
  card.videoRamSizeInKB = &ram;
  VixVMVideoCardImpl video(ReadVideoCard(card));
  EXPECT_EQ(video.GetNumDisplays(), 2);
  EXPECT_EQ(video.GetVideoRamKB(), 8192);
  EXPECT_EQ(video.GetId(), "config.hardware.device[500]");
}

TEST(DeviceObjectsTest, NetworkAdaptersReportOnlyManualAddresses) {
  std::string manual = "manual";
  std::string generated = "generated";
  std::string mac = "00:50:56:01:02:03";
  ns1__Description info;
  info.label = "Network adapter 1";
  ns1__VirtualDeviceConnectInfo connect;
  connect.startConnected = true;
  ns1__VirtualEthernetCardNetworkBackingInfo network;
  // Eight UTF-8 bytes for four characters. The name is expected back as wide text below, so this
  // also covers the conversion.
  network.deviceName = "\xD0\xA1\xD0\xB5\xD1\x82\xD1\x8C";  // "Сеть"

  ns1__VirtualE1000e card;
  card.key = 4000;
  card.deviceInfo = &info;
  card.connectable = &connect;
  card.backing = &network;
  card.addressType = &generated;
  card.macAddress = &mac;
  // The record does hold an address here, but its type is "generated", so an empty string is
  // returned in its place.
  EXPECT_EQ(VixNetAdapterImpl(ReadNetAdapter(card)).GetMacAddress(), "");
  // Only the address type changes between the two reads, so the address that now appears depends
  // on it alone.
  card.addressType = &manual;
  VixNetAdapterImpl adapter(ReadNetAdapter(card));
  EXPECT_EQ(adapter.GetMacAddress(), mac);
  EXPECT_EQ(adapter.GetLabel(), "Network adapter 1");
  // Written with escapes, so the expected value does not depend on the encoding of the source.
  EXPECT_EQ(adapter.GetNetworkName(), L"\u0421\u0435\u0442\u044c");
  EXPECT_EQ(adapter.GetAdapterType(), NetworkAdapterType::E1000E);
  EXPECT_TRUE(adapter.IsStartConnected());
  EXPECT_EQ(adapter.GetId(), "config.hardware.device[4000]");
  // A standard network backing has no distributed switch, and the missing id reads as an empty
  // string.
  EXPECT_EQ(adapter.GetSwitchUuid(), "");

  ns1__DistributedVirtualSwitchPortConnection port;
  port.switchUuid = "50 2a";
  std::string group = "dvportgroup-9";
  port.portgroupKey = &group;
  // A distributed port backing identifies the network by switch and port group, so those two are
  // filled and the network name stays empty.
  ns1__VirtualEthernetCardDistributedVirtualPortBackingInfo dvs;
  dvs.port = &port;
  // No label, connection info or address is set on this card. The adapter then reports an empty
  // label and not connected at start, and must not follow the null pointers.
  ns1__VirtualVmxnet3 vmxnet3;
  vmxnet3.backing = &dvs;
  const std::unique_ptr<VixNetAdapter> onSwitch = CreateVixNetAdapter(ReadNetAdapter(vmxnet3));
  EXPECT_EQ(onSwitch->GetSwitchUuid(), "50 2a");
  EXPECT_EQ(onSwitch->GetPortgroupKey(), "dvportgroup-9");
  EXPECT_EQ(onSwitch->GetNetworkName(), L"");
  EXPECT_EQ(onSwitch->GetAdapterType(), NetworkAdapterType::VMXNet3);
  EXPECT_FALSE(onSwitch->IsStartConnected());
  EXPECT_EQ(onSwitch->GetLabel(), "");
}

TEST(DeviceObjectsTest, AdapterModelsAndWhatCountsAsAnAdapter) {
  ns1__VirtualE1000 e1000;
  ns1__VirtualE1000e e1000e;
  ns1__VirtualPCNet32 pcnet;
  ns1__VirtualVmxnet vmxnet;
  ns1__VirtualVmxnet2 vmxnet2;
  ns1__VirtualVmxnet3 vmxnet3;
  // The cases below also hold this card to its own type, VRDMA, so it must not be taken for a
  // plain VMXNet3.
  ns1__VirtualVmxnet3Vrdma vrdma;
  const std::pair<ns1__VirtualEthernetCard*, NetworkAdapterType> cases[] = {
      {&e1000, NetworkAdapterType::E1000},     {&e1000e, NetworkAdapterType::E1000E},
      {&pcnet, NetworkAdapterType::PCNet32},   {&vmxnet, NetworkAdapterType::VMXNet},
      {&vmxnet2, NetworkAdapterType::VMXNet2}, {&vmxnet3, NetworkAdapterType::VMXNet3},
      {&vrdma, NetworkAdapterType::VRDMA},
  };
  DeviceAssertCounter asserts;
  for (const auto& [card, type] : cases) {
    EXPECT_EQ(VixNetAdapterImpl(ReadNetAdapter(*card)).GetAdapterType(), type);
    EXPECT_TRUE(IsVirtualEthernetCard(card));
  }
  EXPECT_EQ(asserts.Reports(), 0);
  // The base card type names no model. It does not count as an adapter, and neither do a disk or a
  // null pointer, but reading it anyway gives PCNet32 and one report.
  ns1__VirtualEthernetCard plain;
  ns1__VirtualDisk disk;
  EXPECT_FALSE(IsVirtualEthernetCard(&plain));
  EXPECT_FALSE(IsVirtualEthernetCard(&disk));
  EXPECT_FALSE(IsVirtualEthernetCard(nullptr));
  EXPECT_EQ(VixNetAdapterImpl(ReadNetAdapter(plain)).GetAdapterType(), NetworkAdapterType::PCNet32);
  EXPECT_EQ(asserts.Reports(), 1);
}

TEST(DeviceObjectsTest, CdRomBackings) {
  int unit = 1;
  int controller = 201;
  ns1__VirtualCdromIsoBackingInfo iso;
  iso.fileName = "[ds1] iso/x.iso";
  // Used by two cases that differ just in the exclusive flag, which selects between two backing
  // types for the same device name.
  ns1__VirtualCdromRemotePassthroughBackingInfo passthrough;
  passthrough.deviceName = "remote-cd";
  ns1__VirtualCdromRemoteAtapiBackingInfo remoteAtapi;
  remoteAtapi.deviceName = "remote-atapi";
  ns1__VirtualCdromAtapiBackingInfo atapi;
  atapi.deviceName = "/dev/cdrom";
  // A floppy backing on a CD drive is a valid device backing to the compiler, but not one the
  // drive reader knows.
  ns1__VirtualFloppyImageBackingInfo wrong;

  ns1__VirtualCdrom drive;
  drive.key = 3002;
  drive.unitNumber = &unit;
  drive.controllerKey = &controller;
  struct BackingCase {
    ns1__VirtualDeviceBackingInfo* backing;
    bool exclusive;
    std::int32_t type;
    const char* name;
  };
  const BackingCase cases[] = {
      {&iso, false, CDRomBackingIso, "[ds1] iso/x.iso"},
      {&passthrough, false, CDRomBackingRemotePassthrough, "remote-cd"},
      {&passthrough, true, CDRomBackingRemotePassthroughExclusive, "remote-cd"},
      {&remoteAtapi, false, CDRomBackingRemoteAtapi, "remote-atapi"},
      {&atapi, false, CDRomBackingAtapi, "/dev/cdrom"},
  };
  DeviceAssertCounter asserts;
  for (const BackingCase& test : cases) {
    // Set in each round, since the passthrough record is shared between cases. It has no effect on
    // the cases with another backing.
    passthrough.exclusive = test.exclusive;
    drive.backing = test.backing;
    VixCDRomImpl cdrom(ReadCDRom(drive));
    EXPECT_EQ(cdrom.GetBackingType(), test.type) << test.name;
    EXPECT_EQ(cdrom.GetBackingName(), test.name);
    EXPECT_EQ(cdrom.GetUnitNumber(), 1);
    EXPECT_EQ(cdrom.GetControllerKey(), 201);
    // The record holds the key of its controller and not a bus number, so the bus is 0 until
    // SetBusNumber is called.
    EXPECT_EQ(cdrom.GetBusNumber(), 0);
  }
  EXPECT_EQ(asserts.Reports(), 0);
  // The wrong backing and the missing unit number are put into one drive. The object is still
  // made, with an unknown type and an empty name.
  drive.backing = &wrong;
  drive.unitNumber = nullptr;
  VixCDRomImpl unknown(ReadCDRom(drive));
  EXPECT_EQ(unknown.GetBackingType(), CDRomBackingUnknown);
  EXPECT_EQ(unknown.GetBackingName(), "");
  unknown.SetBusNumber(1);
  EXPECT_EQ(unknown.GetBusNumber(), 1);
  // The total is two after this drive was read and bus 1 was set.
  EXPECT_EQ(asserts.Reports(), 2);
  // Bus 2 adds a third report, whereas bus 1 was taken and read back above.
  unknown.SetBusNumber(2);
  EXPECT_EQ(asserts.Reports(), 3);
}

TEST(DeviceObjectsTest, FloppyAndPortBackings) {
  ns1__VirtualFloppyImageBackingInfo image;
  image.fileName = "[ds1] a.flp";
  ns1__VirtualFloppyDeviceBackingInfo device;
  device.deviceName = "/dev/fd0";
  ns1__VirtualFloppyRemoteDeviceBackingInfo remote;
  remote.deviceName = "client-fd";
  ns1__VirtualFloppy floppy;
  // The name comes from fileName for an image and from deviceName for the two device kinds.
  const std::tuple<ns1__VirtualDeviceBackingInfo*, std::int32_t, const char*> floppies[] = {
      {&image, FloppyBackingImage, "[ds1] a.flp"},
      {&device, FloppyBackingDevice, "/dev/fd0"},
      {&remote, FloppyBackingRemoteDevice, "client-fd"},
  };
  for (const auto& [backing, type, name] : floppies) {
    floppy.backing = backing;
    EXPECT_EQ(VixFloppyImpl(ReadFloppy(floppy)).GetBackingType(), type);
    EXPECT_EQ(VixFloppyImpl(ReadFloppy(floppy)).GetBackingName(), name);
  }

  ns1__VirtualSerialPortPipeBackingInfo pipe;
  // The escapes stand for \\.\pipe\com1, and the name has to come back unchanged.
  pipe.pipeName = "\\\\.\\pipe\\com1";
  // The record points to this flag, so changing the variable changes what the next read sees.
  bool noRxLoss = false;
  ns1__VirtualSerialPort serial;
  serial.yieldOnPoll = true;
  serial.backing = &pipe;
  // A missing flag counts like false, as the client case with a null pointer shows. The endpoint
  // is compared with case, so "Client" gives an unknown backing.
  const std::tuple<const char*, bool*, std::int32_t> pipes[] = {
      {"server", &noRxLoss, SerialBackingPipeServer}, {"client", &noRxLoss, SerialBackingPipeClient},
      {"client", nullptr, SerialBackingPipeClient},   {"Client", &noRxLoss, SerialBackingUnknown},
  };
  for (const auto& [endpoint, loss, type] : pipes) {
    pipe.endpoint = endpoint;
    pipe.noRxLoss = loss;
    EXPECT_EQ(VixSerialPortImpl(ReadSerialPort(serial)).GetBackingType(), type) << endpoint;
  }
  noRxLoss = true;
  // Set again so that the checks below do not depend on which pointer the last case left behind.
  pipe.noRxLoss = &noRxLoss;
  pipe.endpoint = "server";
  // With the flag true, server and client each map to a type of their own, so endpoint and flag
  // together choose among four.
  EXPECT_EQ(VixSerialPortImpl(ReadSerialPort(serial)).GetBackingType(), SerialBackingPipeServerNoRxLoss);
  pipe.endpoint = "client";
  VixSerialPortImpl clientPort(ReadSerialPort(serial));
  EXPECT_EQ(clientPort.GetBackingType(), SerialBackingPipeClientNoRxLoss);
  EXPECT_EQ(clientPort.GetBackingName(), "\\\\.\\pipe\\com1");
  EXPECT_TRUE(clientPort.GetYieldOnPoll());

  ns1__VirtualSerialPortFileBackingInfo serialFile;
  serialFile.fileName = "[ds1] com.log";
  serial.backing = &serialFile;
  EXPECT_EQ(VixSerialPortImpl(ReadSerialPort(serial)).GetBackingType(), SerialBackingFile);
  // No device name is filled in, as the record type alone decides the kind.
  ns1__VirtualSerialPortDeviceBackingInfo serialDevice;
  serial.backing = &serialDevice;
  EXPECT_EQ(VixSerialPortImpl(ReadSerialPort(serial)).GetBackingType(), SerialBackingDevice);

  ns1__VirtualParallelPortFileBackingInfo parallelFile;
  parallelFile.fileName = "[ds1] lpt.out";
  ns1__VirtualParallelPort parallel;
  parallel.backing = &parallelFile;
  EXPECT_EQ(VixParallelPortImpl(ReadParallelPort(parallel)).GetBackingType(), ParallelBackingFile);
  EXPECT_EQ(VixParallelPortImpl(ReadParallelPort(parallel)).GetBackingName(), "[ds1] lpt.out");
  // Counting starts here, so the unknown endpoint read earlier is not part of the totals below.
  DeviceAssertCounter asserts;
  parallel.backing = nullptr;
  EXPECT_EQ(VixParallelPortImpl(ReadParallelPort(parallel)).GetBackingType(), ParallelBackingUnknown);
  // A parallel port without a backing is unknown but silent.
  EXPECT_EQ(asserts.Reports(), 0);
  serial.backing = nullptr;
  EXPECT_EQ(VixSerialPortImpl(ReadSerialPort(serial)).GetBackingType(), SerialBackingUnknown);
  floppy.backing = nullptr;
  EXPECT_EQ(VixFloppyImpl(ReadFloppy(floppy)).GetBackingType(), FloppyBackingUnknown);
  // Serial port and floppy also become unknown without a backing, but together they bring two
  // reports.
  EXPECT_EQ(asserts.Reports(), 2);
}

TEST(DeviceObjectsTest, UsbControllers) {
  DeviceAssertCounter asserts;
  ns1__VirtualUSBController usb;
  bool ehci = true;
  // The record keeps a pointer to the flag, so clearing the variable further down changes this
  // same record.
  usb.ehciEnabled = &ehci;
  EXPECT_EQ(VixUsbControllerImpl(ReadUsbController(usb)).GetType(), UsbControllerEhci);
  ns1__VirtualUSBXHCIController xhci;
  // Here the record type is enough, with no flag set.
  EXPECT_EQ(VixUsbControllerImpl(ReadUsbController(xhci)).GetType(), UsbControllerXhci);
  EXPECT_EQ(asserts.Reports(), 0);
  // With EHCI switched off the controller is still given the EHCI type, now with a report.
  ehci = false;
  EXPECT_EQ(VixUsbControllerImpl(ReadUsbController(usb)).GetType(), UsbControllerEhci);
  EXPECT_EQ(asserts.Reports(), 1);
  ns1__VirtualPCIController pci;
  // A record that is no USB controller gets the unknown type and raises the total from one to two.
  EXPECT_EQ(VixUsbControllerImpl(ReadUsbController(pci)).GetType(), UsbControllerUnknown);
  EXPECT_EQ(asserts.Reports(), 2);
}

}  // namespace
}  // namespace VsphereTest
