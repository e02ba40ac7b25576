// Drives, ports, USB controllers, network adapters and video cards.

#include "vsphere/conversion/device_specs/device_adders.h"

#include "core/error/safe_assert.h"
#include "vsphere/conversion/device_specs/add_spec_frame.h"

namespace VirtualWareRaw {
namespace Adders {
namespace {

// Type 1 is an ISO image, 2 a drive of the host, 5 a remote ATAPI drive, and the rest are remote
// passthrough. Name is used for types 1 and 2 only: a file path in the first case and a device
// name in the second.
std::unique_ptr<ns1__VirtualDeviceBackingInfo> CdromBacking(const VixAddDeviceSpec::CDD& drive) {
  switch (drive.Type) {
    case 1: {
      auto iso = std::make_unique<ns1__VirtualCdromIsoBackingInfo>();
      iso->fileName = drive.Name;
      return iso;
    }
    case 2: {
      auto atapi = std::make_unique<ns1__VirtualCdromAtapiBackingInfo>();
      atapi->deviceName = drive.Name;
      return atapi;
    }
    case 5:
      return std::make_unique<ns1__VirtualCdromRemoteAtapiBackingInfo>();
    default: {
      auto passthrough = std::make_unique<ns1__VirtualCdromRemotePassthroughBackingInfo>();
      // Only type 4 asks for exclusive use. Type 3, and a number without a case such as 0, gives
      // the same backing with exclusive false.
      passthrough->exclusive = drive.Type == 4;
      return passthrough;
    }
  }
}

class CDAdder final : public BusDeviceAdder<ns1__VirtualCdrom> {
 public:
  // The base is built first and places the drive by IDE controller and unit number. The backing is
  // then linked by raw pointer, so backing_ must keep its object for as long as the device record
  // is in use.
  CDAdder(const DeviceList& devices, const VixAddDeviceSpec::CDD& drive)
      : BusDeviceAdder(devices, DiskBus::IDE, drive.ControllerNumber, drive.UnitNumber), backing_(CdromBacking(drive)) {
    TheDevice().backing = backing_.get();
  }

 private:
  std::unique_ptr<ns1__VirtualDeviceBackingInfo> backing_;
};

// Falls back like the CD drive: a type other than 1 and 2 gives a remote device. Here the remote
// backing does carry the name.
std::unique_ptr<ns1__VirtualDeviceBackingInfo> FloppyBacking(const VixAddDeviceSpec::FDD& drive) {
  if (drive.Type == 1) {
    auto image = std::make_unique<ns1__VirtualFloppyImageBackingInfo>();
    image->fileName = drive.Name;
    return image;
  }
  if (drive.Type == 2) {
    auto device = std::make_unique<ns1__VirtualFloppyDeviceBackingInfo>();
    device->deviceName = drive.Name;
    return device;
  }
  auto remote = std::make_unique<ns1__VirtualFloppyRemoteDeviceBackingInfo>();
  remote->deviceName = drive.Name;
  return remote;
}

// Pipe ends by type: 3 and 4 serve, the rest are clients; 3 and 5 lose no
// received data.
class SerialPipeBacking final : public ns1__VirtualSerialPortPipeBackingInfo {
 public:
  // Type 3 gives a server that loses no data, 4 a server that may, 5 a client that loses none and
  // 6 a client that may. As a subclass of the generated record it inherits its soap_type and is
  // therefore still sent as an ordinary pipe backing.
  explicit SerialPipeBacking(const VixAddDeviceSpec::SCI& port) : noRxLoss_(port.Type == 3 || port.Type == 5) {
    pipeName = port.Name;
    endpoint = (port.Type == 3 || port.Type == 4) ? "server" : "client";
    // The record wants a pointer to the flag. It points into this same object, so a copy would
    // refer to the flag of the original.
    noRxLoss = &noRxLoss_;
  }

 private:
  bool noRxLoss_;
};

// Types 0 and 1 both mean a device of the host and 2 means a file. Everything else goes on to
// SerialPipeBacking, which sorts out the pipe ends itself.
std::unique_ptr<ns1__VirtualDeviceBackingInfo> SerialBacking(const VixAddDeviceSpec::SCI& port) {
  if (port.Type == 0 || port.Type == 1) {
    auto device = std::make_unique<ns1__VirtualSerialPortDeviceBackingInfo>();
    device->deviceName = port.Name;
    return device;
  }
  if (port.Type == 2) {
    auto file = std::make_unique<ns1__VirtualSerialPortFileBackingInfo>();
    file->fileName = port.Name;
    return file;
  }
  return std::make_unique<SerialPipeBacking>(port);
}

// Follows the serial numbering for 0 to 2, but there is no pipe form. Other types give null, and
// BackedDeviceAdder then adds the port with a null backing.
std::unique_ptr<ns1__VirtualDeviceBackingInfo> ParallelBacking(const VixAddDeviceSpec::LPT& port) {
  if (port.Type == 0 || port.Type == 1) {
    auto device = std::make_unique<ns1__VirtualParallelPortDeviceBackingInfo>();
    device->deviceName = port.Name;
    return device;
  }
  if (port.Type == 2) {
    auto file = std::make_unique<ns1__VirtualParallelPortFileBackingInfo>();
    file->fileName = port.Name;
    return file;
  }
  return nullptr;
}

// A device on the SIO or PCI controller of bus 0 with an owned backing.
template <class Device>
class BackedDeviceAdder final : public IndexedDeviceAdder {
 public:
  // Takes ownership of the backing, which may be null, and links it into the device by raw
  // pointer. Both are members, so they live and die together with the adder.
  BackedDeviceAdder(const DeviceList& devices, std::initializer_list<long> controllerTypes, std::int32_t key,
                    std::unique_ptr<ns1__VirtualDeviceBackingInfo> backing)
      : IndexedDeviceAdder(devices, controllerTypes), backing_(std::move(backing)) {
    device_.backing = backing_.get();
    Place(device_, key);
  }

  // Lets a factory set fields the constructor has no parameter for, as MakeSCIAdder does with
  // yieldOnPoll.
  Device& TheDevice() { return device_; }

 private:
  std::unique_ptr<ns1__VirtualDeviceBackingInfo> backing_;
  Device device_;
};

class UsbAdder final : public IndexedDeviceAdder {
 public:
  UsbAdder(const DeviceList& devices, const VixAddDeviceSpec::USB& usb) : IndexedDeviceAdder(devices, PciControllerTypes()) {
    if (usb.Type == 2) {
      device_ = std::make_unique<ns1__VirtualUSBXHCIController>();
      // New devices get negative keys, a base for each kind less the index, so index 1 gives
      // -14001 here. The two USB controller kinds have separate bases and do not share keys when
      // their indexes are equal.
      Place(*device_, -14000 - usb.Index);
      return;
    }
    // An unknown type does not stop the work: after the assertion it continues as type 1.
    if (usb.Type != 1) SAFE_ASSERT(false && "Unknown type");
    auto ehci = std::make_unique<ns1__VirtualUSBController>();
    // ehciEnabled belongs to the USB controller class and not to ns1__VirtualDevice, so it must be
    // set before the record moves into the base-typed device_.
    ehci->ehciEnabled = &ehciEnabled_;
    device_ = std::move(ehci);
    Place(*device_, -7000 - usb.Index);
  }

 private:
  bool ehciEnabled_ = true;
  std::unique_ptr<ns1__VirtualDevice> device_;
};

// E1000 is the fallback, both for its own enum value and for any value without a case.
std::unique_ptr<ns1__VirtualEthernetCard> NewEthernetCard(NetworkAdapterType type) {
  switch (type) {
    case NetworkAdapterType::VMXNet:
      return std::make_unique<ns1__VirtualVmxnet>();
    case NetworkAdapterType::VMXNet2:
      return std::make_unique<ns1__VirtualVmxnet2>();
    case NetworkAdapterType::VMXNet3:
      return std::make_unique<ns1__VirtualVmxnet3>();
    case NetworkAdapterType::PCNet32:
      return std::make_unique<ns1__VirtualPCNet32>();
    case NetworkAdapterType::E1000E:
      return std::make_unique<ns1__VirtualE1000e>();
    case NetworkAdapterType::VRDMA:
      return std::make_unique<ns1__VirtualVmxnet3Vrdma>();
    default:
      return std::make_unique<ns1__VirtualE1000>();
  }
}

// A card with a manual address when one is given, else one the server
// generates; its own connect info says whether it starts connected.
class NICAdder final : public IndexedDeviceAdder {
 public:
  // Key and place work as for the other PCI devices: index 2 gives key -4002. The backing decides
  // which kind of network the card joins, so one class serves both standard networks and
  // distributed port groups.
  NICAdder(const DeviceList& devices, NetworkAdapterType type, const std::string& macAddress, std::int32_t index,
           bool startConnected, std::unique_ptr<ns1__VirtualDeviceBackingInfo> backing)
      : IndexedDeviceAdder(devices, PciControllerTypes()),
        macAddress_(macAddress),
        addressType_(macAddress.empty() ? "generated" : "manual"),
        backing_(std::move(backing)),
        card_(NewEthernetCard(type)) {
    // The pointer is set for an empty address too; addressType then says "generated", so the empty
    // text is not meant as a manual address.
    card_->macAddress = &macAddress_;
    card_->addressType = &addressType_;
    card_->backing = backing_.get();
    ConnectInfo().startConnected = startConnected;
    Place(*card_, -4000 - index);
  }

 private:
  std::string macAddress_;
  std::string addressType_;
  std::unique_ptr<ns1__VirtualDeviceBackingInfo> backing_;
  std::unique_ptr<ns1__VirtualEthernetCard> card_;
};

class NetworkBacking final : public ns1__VirtualEthernetCardNetworkBackingInfo {
 public:
  explicit NetworkBacking(const std::string& networkName) {
    deviceName = networkName;
    // The field is an optional pointer, so pointing it at a false flag states the choice
    // explicitly, while a null pointer would leave it out of the request.
    useAutoDetect = &useAutoDetect_;
  }

 private:
  bool useAutoDetect_ = false;
};

class DistributedPortBacking final : public ns1__VirtualEthernetCardDistributedVirtualPortBackingInfo {
 public:
  // Names the switch and the port group but sets no single port. The record reaches portgroupKey_
  // and connection_ through pointers to this object's own members, so the object must not be moved
  // or copied after construction.
  DistributedPortBacking(const std::string& switchUuid, const std::string& portgroupKey) : portgroupKey_(portgroupKey) {
    connection_.switchUuid = switchUuid;
    connection_.portgroupKey = &portgroupKey_;
    port = &connection_;
  }

 private:
  std::string portgroupKey_;
  ns1__DistributedVirtualSwitchPortConnection connection_;
};

class VideoCardAdder final : public IndexedDeviceAdder {
 public:
  VideoCardAdder(const DeviceList& devices, const VixAddDeviceSpec::VideoCard& card)
      : IndexedDeviceAdder(devices, PciControllerTypes()),
        numDisplays_(card.NumDisplays.value_or(0)),
        videoRamKB_(card.VideoMemoryKB.value_or(0)) {
    // The two optional values are treated differently. A display count is sent whenever it is
    // given, even as 0, while a memory size of 0 counts as not given and is left out.
    if (card.NumDisplays) card_.numDisplays = &numDisplays_;
    if (videoRamKB_ != 0) card_.videoRamSizeInKB = &videoRamKB_;
    // The video card's keys start at -500, so index 0 gives -500 and index 1 gives -501.
    Place(card_, -500 - static_cast<std::int32_t>(card.Index), false);
  }

 private:
  std::int32_t numDisplays_;
  LONG64 videoRamKB_;
  ns1__VirtualMachineVideoCard card_;
};

}  // namespace
}  // namespace Adders

std::shared_ptr<VixAddDeviceSpec> MakeCDAdder(const DeviceList& devices, const VixAddDeviceSpec::CDD& drive) {
  return std::make_shared<Adders::CDAdder>(devices, drive);
}

std::shared_ptr<VixAddDeviceSpec> MakeFDDAdder(const DeviceList& devices, const VixAddDeviceSpec::FDD& drive) {
  // The bases of floppy drives, serial ports and parallel ports lie 1000 apart, so keys stay
  // distinct only while indexes are below 1000. Serial index 1000 would give -10000, the key of
  // parallel port 0.
  return std::make_shared<Adders::BackedDeviceAdder<ns1__VirtualFloppy>>(devices, Adders::SioControllerTypes(),
                                                                         -8000 - drive.Index, Adders::FloppyBacking(drive));
}

std::shared_ptr<VixAddDeviceSpec> MakeSCIAdder(const DeviceList& devices, const VixAddDeviceSpec::SCI& port) {
  auto adder = std::make_shared<Adders::BackedDeviceAdder<ns1__VirtualSerialPort>>(
      devices, Adders::SioControllerTypes(), -9000 - port.Index, Adders::SerialBacking(port));
  // Set after construction because the template is shared with floppy drives and parallel ports
  // and its constructor knows nothing of this serial port field.
  adder->TheDevice().yieldOnPoll = port.YieldOnPoll;
  return adder;
}

std::shared_ptr<VixAddDeviceSpec> MakeLPTAdder(const DeviceList& devices, const VixAddDeviceSpec::LPT& port) {
  return std::make_shared<Adders::BackedDeviceAdder<ns1__VirtualParallelPort>>(
      devices, Adders::SioControllerTypes(), -10000 - port.Index, Adders::ParallelBacking(port));
}

std::shared_ptr<VixAddDeviceSpec> MakeUsbAdder(const DeviceList& devices, const VixAddDeviceSpec::USB& controller) {
  return std::make_shared<Adders::UsbAdder>(devices, controller);
}

std::shared_ptr<VixAddDeviceSpec> MakeNICAdder(const DeviceList& devices, const VixAddDeviceSpec::NIC& adapter) {
  return std::make_shared<Adders::NICAdder>(devices, adapter.AdapterType, adapter.MacAddress, adapter.Index,
                                            adapter.StartConnected,
                                            std::make_unique<Adders::NetworkBacking>(adapter.NetworkName));
}

// Differs from MakeNICAdder only in the backing; card type, address rule, key and start state all
// come from the same NICAdder.
std::shared_ptr<VixAddDeviceSpec> MakeDvsNICAdder(const DeviceList& devices, const VixAddDeviceSpec::DvsNIC& adapter) {
  return std::make_shared<Adders::NICAdder>(
      devices, adapter.AdapterType, adapter.MacAddress, adapter.Index, adapter.StartConnected,
      std::make_unique<Adders::DistributedPortBacking>(adapter.SwitchUuid, adapter.PortgroupKey));
}

std::shared_ptr<VixAddDeviceSpec> MakeVideoCardAdder(const DeviceList& devices,
                                                     const VixAddDeviceSpec::VideoCard& card) {
  return std::make_shared<Adders::VideoCardAdder>(devices, card);
}

}  // namespace VirtualWareRaw
