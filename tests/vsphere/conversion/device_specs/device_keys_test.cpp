// The temporary keys, controller keys and unit numbers the adders send, on
// the request a stand-in server recorded.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "soapH.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/device_specs/device_adders.h"
#include "vsphere/conversion/device_specs/disk_adders.h"
#include "vsphere/vm/sent_config.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// A machine's controllers as the server lists them.
class MachineDevices {
 public:
  // Puts one controller into both vectors: the raw pointer is taken before the move, which leaves
  // the local unique_ptr empty. Returning the object itself lets calls be chained.
  template <class Controller>
  MachineDevices& With(std::int32_t key, std::int32_t bus) {
    auto controller = std::make_unique<Controller>();
    controller->key = key;
    controller->busNumber = bus;
    devices_.push_back(controller.get());
    owned_.push_back(std::move(controller));
    return *this;
  }
  const DeviceList& List() const { return devices_; }

 private:
  // Borrowed pointers into owned_, in the form the adders take. They stay valid when the vectors
  // grow or the machine is moved, because the controllers themselves stay where they are on the
  // heap.
  DeviceList devices_;
  std::vector<std::unique_ptr<ns1__VirtualDevice>> owned_;
};

// PCI 100, SIO 400, IDE 200 on bus 0, LSI Logic 1000 on bus 0.
MachineDevices DefaultMachine() {
  MachineDevices machine;
  machine.With<ns1__VirtualPCIController>(100, 0)
      .With<ns1__VirtualSIOController>(400, 0)
      .With<ns1__VirtualIDEController>(200, 0)
      .With<ns1__VirtualLsiLogicController>(1000, 0);
  return machine;
}

// One adder call and the device it should send. An empty optional means that the field must be
// absent from the request, not that it is ignored.
struct KeyCase {
  const char* name;
  // Takes the device list as an argument, so the table can be written without it and each case is
  // made against the same machine.
  std::function<std::shared_ptr<VixAddDeviceSpec>(const DeviceList&)> make;
  long type;
  std::int32_t key;
  std::optional<std::int32_t> controllerKey;
  std::optional<std::int32_t> unitNumber;
};

// Only bus and unit matter for the keys; capacity, datastore and provisioning are fixed fillers.
VixAddDeviceSpec::HDD NewDiskAt(std::int32_t bus, std::int32_t unit) { return {1024, bus, unit, "[ds1]", 0}; }

void ExpectSentKeys(const MachineDevices& machine, const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto adder = c.make(machine.List());
    ns1__VirtualMachineConfigSpec spec;
    adder->AddToConfigSpec(spec);
    SentConfig sent(spec);
    // The device is looked up by its expected temporary key, so a wrong key shows up as null and
    // the request is printed. The ASSERT leaves this function, so later cases are then not run.
    const ns1__VirtualDevice* device = sent.Device(c.key);
    ASSERT_NE(device, nullptr) << sent.Xml();
    EXPECT_EQ(device->soap_type(), c.type);
    // Presence is compared first, since the value behind a null pointer cannot be read.
    ASSERT_EQ(device->controllerKey != nullptr, c.controllerKey.has_value());
    if (c.controllerKey) {
      EXPECT_EQ(*device->controllerKey, *c.controllerKey);
    }
    ASSERT_EQ(device->unitNumber != nullptr, c.unitNumber.has_value());
    if (c.unitNumber) {
      EXPECT_EQ(*device->unitNumber, *c.unitNumber);
    }
  }
}

TEST(DeviceKeysTest, DisksAndDrivesOnBuses) {
  MachineDevices machine = DefaultMachine();
  // Bus 3 gets a controller whose key 15000 differs from the temporary one, so the SATA case on
  // that bus shows that an existing key is preferred.
  machine.With<ns1__VirtualAHCIController>(15000, 3);
  // A disk key is a base minus its place: SCSI -2000 - (16 * bus + unit), so bus 1 unit 3 gives
  // -2019; IDE -3000 - (2 * bus + unit), so bus 1 unit 0 gives -3002; SATA -6000 - (30 * bus +
  // unit), so bus 3 unit 1 gives -6091. CD drives share the IDE numbering. A missing SCSI, SATA or
  // NVMe controller is named by its planned key, -1000, -5000 or -11000 minus the bus, while a
  // missing IDE controller gives -1.
  ExpectSentKeys(machine, {
      {"SCSI bus 1 without controller", [](auto& d) { return MakeScsiHDDAdder(d, NewDiskAt(1, 3)); },
       SOAP_TYPE_ns1__VirtualDisk, -2019, -1001, 3},
      {"SCSI bus 0 on the existing controller", [](auto& d) { return MakeScsiHDDAdder(d, NewDiskAt(0, 3)); },
       SOAP_TYPE_ns1__VirtualDisk, -2003, 1000, 3},
      {"IDE bus 1 without controller: no fallback", [](auto& d) { return MakeIdeHDDAdder(d, NewDiskAt(1, 0)); },
       SOAP_TYPE_ns1__VirtualDisk, -3002, -1, 0},
      {"IDE bus 0", [](auto& d) { return MakeIdeHDDAdder(d, NewDiskAt(0, 1)); }, SOAP_TYPE_ns1__VirtualDisk, -3001, 200, 1},
      {"NVMe bus 0 without controller", [](auto& d) { return MakeNvmeHDDAdder(d, NewDiskAt(0, 0)); },
       SOAP_TYPE_ns1__VirtualDisk, -12000, -11000, 0},
      {"SATA bus 1 without controller", [](auto& d) { return MakeSataHDDAdder(d, NewDiskAt(1, 2)); },
       SOAP_TYPE_ns1__VirtualDisk, -6032, -5001, 2},
      {"SATA bus 3 on the existing AHCI controller", [](auto& d) { return MakeSataHDDAdder(d, NewDiskAt(3, 1)); },
       SOAP_TYPE_ns1__VirtualDisk, -6091, 15000, 1},
      {"attached on SCSI bus 2", [](auto& d) { return MakeSCSIDiskAttacher(d, {0, 10, 2, 4, "[ds1] a.vmdk"}); },
       SOAP_TYPE_ns1__VirtualDisk, -2036, -1002, 4},
      {"attached on IDE bus 0", [](auto& d) { return MakeIDEDiskAttacher(d, {0, 10, 0, 1, "[ds1] a.vmdk"}); },
       SOAP_TYPE_ns1__VirtualDisk, -3001, 200, 1},
      {"CD on IDE bus 0", [](auto& d) { return MakeCDAdder(d, {1, "[ds1] a.iso", 0, 0}); },
       SOAP_TYPE_ns1__VirtualCdrom, -3000, 200, 0},
      {"CD on IDE bus 1", [](auto& d) { return MakeCDAdder(d, {1, "[ds1] a.iso", 1, 1}); },
       SOAP_TYPE_ns1__VirtualCdrom, -3003, -1, 1},
  });
}

TEST(DeviceKeysTest, IndexedDevicesHangOnBusZero) {
  // Here the key is a base minus the index, so network adapter 2 gets -4002 and parallel port 3
  // gets -10003. Adapters, USB controllers and video cards refer to the PCI controller 100,
  // floppies and ports to the SIO controller 400. None sends a unit number.
  ExpectSentKeys(DefaultMachine(), {
      {"NIC", [](auto& d) { return MakeNICAdder(d, {NetworkAdapterType::VMXNet3, "VM Network", "", 2, true}); },
       SOAP_TYPE_ns1__VirtualVmxnet3, -4002, 100, std::nullopt},
      {"DVS NIC", [](auto& d) { return MakeDvsNICAdder(d, {NetworkAdapterType::E1000E, "uuid", "pg", "", 1, true}); },
       SOAP_TYPE_ns1__VirtualE1000e, -4001, 100, std::nullopt},
      {"USB 3", [](auto& d) { return MakeUsbAdder(d, {2, 0}); }, SOAP_TYPE_ns1__VirtualUSBXHCIController, -14000, 100,
       std::nullopt},
      {"USB 2", [](auto& d) { return MakeUsbAdder(d, {1, 1}); }, SOAP_TYPE_ns1__VirtualUSBController, -7001, 100,
       std::nullopt},
      {"video card", [](auto& d) { return MakeVideoCardAdder(d, {std::nullopt, std::nullopt, 2}); },
       SOAP_TYPE_ns1__VirtualMachineVideoCard, -502, 100, std::nullopt},
      {"floppy", [](auto& d) { return MakeFDDAdder(d, {1, "[ds1] a.flp", 1}); }, SOAP_TYPE_ns1__VirtualFloppy, -8001,
       400, std::nullopt},
      {"serial port", [](auto& d) { return MakeSCIAdder(d, {2, "[ds1] com", false, 0}); },
       SOAP_TYPE_ns1__VirtualSerialPort, -9000, 400, std::nullopt},
      {"parallel port", [](auto& d) { return MakeLPTAdder(d, {2, "[ds1] lpt", 3}); }, SOAP_TYPE_ns1__VirtualParallelPort,
       -10003, 400, std::nullopt},
  });
}

TEST(DeviceKeysTest, WithoutControllersIndexedDevicesReferToMinusOne) {
  // The reference is still sent, with the value -1, when the list has no controller to name. The
  // temporary keys do not depend on the list and keep their usual bases.
  ExpectSentKeys(MachineDevices(), {
      {"NIC", [](auto& d) { return MakeNICAdder(d, {NetworkAdapterType::E1000, "VM Network", "", 0, true}); },
       SOAP_TYPE_ns1__VirtualE1000, -4000, -1, std::nullopt},
      {"USB", [](auto& d) { return MakeUsbAdder(d, {1, 0}); }, SOAP_TYPE_ns1__VirtualUSBController, -7000, -1,
       std::nullopt},
      {"video card", [](auto& d) { return MakeVideoCardAdder(d, {1, 4096, 0}); }, SOAP_TYPE_ns1__VirtualMachineVideoCard,
       -500, -1, std::nullopt},
      {"floppy", [](auto& d) { return MakeFDDAdder(d, {0, "", 0}); }, SOAP_TYPE_ns1__VirtualFloppy, -8000, -1,
       std::nullopt},
      // A new controller hangs on no PCI controller at all.
      {"NVMe controller", [](auto& d) { return MakeNVMEAdder(d, 0); }, SOAP_TYPE_ns1__VirtualNVMEController, -11000,
       std::nullopt, std::nullopt},
  });
}

// The disk and its optional controller go out in one configuration.
TEST(DeviceKeysTest, ADiskOnANewScsiBusBringsItsController) {
  MachineDevices machine = DefaultMachine();
  // Bus 1 is free on this machine, so the optional adder does plan a controller. Both adders see
  // only the machine's list and not each other, so each derives the key -1001 from the bus number
  // on its own; changing the rule in one of them would break the link.
  auto controller = MakeSCSIOptionalAdder(machine.List(), {ScsiControllerType::LSILogic, 1});
  auto disk = MakeScsiHDDAdder(machine.List(), NewDiskAt(1, 3));
  ns1__VirtualMachineConfigSpec spec;
  controller->AddToConfigSpec(spec);
  disk->AddToConfigSpec(spec);
  SentConfig sent(spec);
  ASSERT_NE(sent.Spec(), nullptr);
  ASSERT_EQ(sent.Spec()->deviceChange.size(), 2u);
  const auto* added = dynamic_cast<const ns1__VirtualController*>(sent.Device(-1001));
  ASSERT_NE(added, nullptr) << sent.Xml();
  EXPECT_EQ(added->soap_type(), SOAP_TYPE_ns1__VirtualLsiLogicController);
  EXPECT_EQ(added->busNumber, 1);
  ASSERT_NE(added->controllerKey, nullptr);
  // The optional adder ties its new controller to the existing PCI controller.
  EXPECT_EQ(*added->controllerKey, 100);
  EXPECT_EQ(*sent.Device(-2019)->controllerKey, -1001);
}

// What an optional adder should plan for one bus. The type and bus are not looked at when the key
// is 0, a value free for this use because the temporary keys here are negative.
struct OptionalCase {
  const char* name;
  std::function<std::shared_ptr<VixAddDeviceSpec>(const DeviceList&)> make;
  // 0: nothing is added.
  std::int32_t plannedKey;
  long plannedType;
  std::int32_t plannedBus;
};

TEST(DeviceKeysTest, OptionalControllersOnlyWhereTheBusHasNone) {
  // Each bus 0 is taken and the other buses are free. The SCSI controller is of the general base
  // type, which still counts as occupying the bus for an LSI Logic request.
  MachineDevices machine;
  machine.With<ns1__VirtualPCIController>(100, 0)
      .With<ns1__VirtualSCSIController>(1000, 0)
      .With<ns1__VirtualAHCIController>(15000, 0)
      .With<ns1__VirtualNVMEController>(31000, 0);
  const OptionalCase cases[] = {
      {"SCSI type 1 on a plain SCSI controller", [](auto& d) { return MakeSCSIOptionalAdder(d, {ScsiControllerType::LSILogic, 0}); }, 0, 0, 0},
      {"SCSI paravirtual on bus 1", [](auto& d) { return MakeSCSIOptionalAdder(d, {ScsiControllerType::Paravirtual, 1}); },
       -1001, SOAP_TYPE_ns1__ParaVirtualSCSIController, 1},
      {"SATA on bus 0", [](auto& d) { return MakeSATAOptionalAdder(d, 0); }, 0, 0, 0},
      {"SATA on bus 2", [](auto& d) { return MakeSATAOptionalAdder(d, 2); }, -5002, SOAP_TYPE_ns1__VirtualAHCIController, 2},
      {"NVMe on bus 0", [](auto& d) { return MakeNVMEOptionalAdder(d, 0); }, 0, 0, 0},
      {"NVMe on bus 1", [](auto& d) { return MakeNVMEOptionalAdder(d, 1); }, -11001, SOAP_TYPE_ns1__VirtualNVMEController, 1},
  };
  for (const OptionalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The adder exists even when there is nothing to add; calling it then leaves the configuration
    // untouched, so callers need no special case.
    auto adder = c.make(machine.List());
    ns1__VirtualMachineConfigSpec spec;
    adder->AddToConfigSpec(spec);
    if (c.plannedKey == 0) {
      EXPECT_TRUE(spec.deviceChange.empty());
      continue;
    }
    SentConfig sent(spec);
    const auto* controller = dynamic_cast<const ns1__VirtualController*>(sent.Device(c.plannedKey));
    ASSERT_NE(controller, nullptr) << sent.Xml();
    EXPECT_EQ(controller->soap_type(), c.plannedType);
    EXPECT_EQ(controller->busNumber, c.plannedBus);
    ASSERT_NE(controller->controllerKey, nullptr);
    EXPECT_EQ(*controller->controllerKey, 100);
  }
}

TEST(DeviceKeysTest, AnotherScsiModelOnTheBusIsRefused) {
  MachineDevices machine;
  machine.With<ns1__VirtualBusLogicController>(1000, 0);
  // FAIL() is reached only if no exception comes. An exception of another type is not caught here
  // and fails the test through GoogleTest.
  try {
    MakeSCSIOptionalAdder(machine.List(), {ScsiControllerType::Paravirtual, 0});
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kBusTypeErrorCode);
    // 3 is the number of the BusLogic model, the one already on the bus, so the message has to
    // name the controller found there and not only the one asked for.
    EXPECT_NE(std::wstring(error.GetText()).find(L"'3'"), std::wstring::npos);
  }
}

}  // namespace
}  // namespace VsphereTest
