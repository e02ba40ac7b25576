// New disk controllers, controllers added only when a bus lacks one, and the
// lookups of devices on a bus.

#include <algorithm>
#include <string>

#include "core/error/error.h"
#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/device_specs/add_spec_frame.h"
#include "vsphere/conversion/device_specs/disk_adders.h"

namespace VirtualWareRaw {
namespace Adders {
namespace {

// A new controller on the bus, hanging on the PCI controller of bus 0 when
// the list has a PCI controller at all.
class ControllerAdder final : public BasicAddSpec {
 public:
  // The controller record holds raw pointers to pciKey_ and, through ConnectInfo(), to data of the
  // base, so the adder must stay alive for as long as a config spec refers to it. The caller picks
  // the key; key and busNumber go out as given, with no check here that the list already uses
  // them.
  ControllerAdder(const DeviceList& devices, std::unique_ptr<ns1__VirtualController> controller, std::int32_t key,
                  std::int32_t bus)
      : controller_(std::move(controller)) {
    const ControllerKeys pci(devices, PciControllerTypes());
    // The key is read whether or not the list has a PCI controller, but it is sent only when one
    // was found, since controllerKey is set under the Empty() test below.
    pciKey_ = pci.At(0);
    controller_->key = key;
    controller_->busNumber = bus;
    // controllerKey is a pointer, so leaving it unset means no parent is named at all, rather than
    // naming a wrong one.
    if (!pci.Empty()) controller_->controllerKey = &pciKey_;
    controller_->connectable = &ConnectInfo();
    SetDevice(*controller_);
  }

 private:
  std::int32_t pciKey_ = -1;
  std::unique_ptr<ns1__VirtualController> controller_;
};

// Forwards to the controller adder it was given, if any.
class OptionalControllerAdder final : public VixAddDeviceSpec {
 public:
  // A null inner is a valid state meaning that the bus already has its controller. Callers thus
  // get a real adder to add to the request in both cases and need no null check of their own.
  explicit OptionalControllerAdder(std::shared_ptr<VixAddDeviceSpec> inner) : inner_(std::move(inner)) {}
  void AddToConfigSpec(ns1__VirtualMachineConfigSpec& spec) override {
    if (inner_) inner_->AddToConfigSpec(spec);
  }

 private:
  std::shared_ptr<VixAddDeviceSpec> inner_;
};

// The type test must come before the cast, because the static_cast is valid only for controller
// records. The types list must therefore name controller types and nothing else. Types are
// compared exactly by soap_type, so a subclass counts only when it is listed itself.
bool HasControllerOnBus(const DeviceList& devices, std::initializer_list<long> types, std::int32_t bus) {
  return std::any_of(devices.begin(), devices.end(), [&](const ns1__VirtualDevice* device) {
    return device != nullptr && std::find(types.begin(), types.end(), device->soap_type()) != types.end() &&
           static_cast<const ns1__VirtualController*>(device)->busNumber == bus;
  });
}

// The model of an existing SCSI controller; Unknown for other devices.
ScsiControllerType ExistingScsiModel(const ns1__VirtualDevice& device) {
  // soap_type gives the exact class of the record, so the plain VirtualSCSIController needs its
  // own case to count as LSI Logic. Callers also use Unknown as the sign that a device is no SCSI
  // controller and must not be cast to one.
  switch (device.soap_type()) {
    case SOAP_TYPE_ns1__VirtualBusLogicController:
      return ScsiControllerType::BusLogic;
    case SOAP_TYPE_ns1__ParaVirtualSCSIController:
      return ScsiControllerType::Paravirtual;
    case SOAP_TYPE_ns1__VirtualLsiLogicSASController:
      return ScsiControllerType::LSILogicSAS;
    case SOAP_TYPE_ns1__VirtualLsiLogicController:
    case SOAP_TYPE_ns1__VirtualSCSIController:
      return ScsiControllerType::LSILogic;
    default:
      return ScsiControllerType::Unknown;
  }
}

}  // namespace
}  // namespace Adders

// Adds the controller unconditionally; MakeSCSIOptionalAdder is the variant that looks at the bus
// first. The new key is derived from the bus kind and the bus number, and the same bus number is
// written to the record.
std::shared_ptr<VixAddDeviceSpec> MakeSCSIAdder(const DeviceList& devices,
                                                const VixAddDeviceSpec::SCSIController& controller) {
  return std::make_shared<Adders::ControllerAdder>(
      devices, NewScsiController(controller.Type),
      Adders::NewControllerKey(Adders::DiskBus::SCSI, controller.BusNumber), controller.BusNumber);
}

std::shared_ptr<VixAddDeviceSpec> MakeSATAAdder(const DeviceList& devices, std::int32_t busNumber) {
  return std::make_shared<Adders::ControllerAdder>(devices, NewAhciController(),
                                                   Adders::NewControllerKey(Adders::DiskBus::SATA, busNumber), busNumber);
}

std::shared_ptr<VixAddDeviceSpec> MakeNVMEAdder(const DeviceList& devices, std::int32_t busNumber) {
  return std::make_shared<Adders::ControllerAdder>(devices, NewNvmeController(),
                                                   Adders::NewControllerKey(Adders::DiskBus::NVMe, busNumber), busNumber);
}

// There are three outcomes. With a paravirtual controller requested on bus 1, an existing
// paravirtual one there gives an adder that does nothing, an existing BusLogic one throws, and a
// bus 1 without a SCSI controller gets a new one. The first SCSI controller found on the bus
// decides.
std::shared_ptr<VixAddDeviceSpec> MakeSCSIOptionalAdder(const DeviceList& devices,
                                                        const VixAddDeviceSpec::SCSIController& controller) {
  for (const ns1__VirtualDevice* device : devices) {
    if (device == nullptr) continue;
    const ScsiControllerType model = Adders::ExistingScsiModel(*device);
    // This skip also protects the cast below: whatever gets past it is a SCSI controller and so
    // has a busNumber.
    if (model == ScsiControllerType::Unknown) continue;
    if (static_cast<const ns1__VirtualController*>(device)->busNumber != controller.BusNumber) continue;
    if (model == controller.Type) return std::make_shared<Adders::OptionalControllerAdder>(nullptr);
    // The message carries the number of the model that is already on the bus, not of the one
    // requested.
    const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereBusTypeDiffers)),
                                             std::to_wstring(static_cast<std::int32_t>(model)));
    throw Common::Error(COMMON_ERROR_LOCATION, kBusTypeErrorCode, text.c_str());
  }
  return std::make_shared<Adders::OptionalControllerAdder>(MakeSCSIAdder(devices, controller));
}

// Unlike the SCSI variant this one compares no models: a controller of a listed SATA type on the
// bus is enough, whichever it is.
std::shared_ptr<VixAddDeviceSpec> MakeSATAOptionalAdder(const DeviceList& devices, std::int32_t busNumber) {
  if (Adders::HasControllerOnBus(devices, Adders::SataControllerTypes(), busNumber))
    return std::make_shared<Adders::OptionalControllerAdder>(nullptr);
  return std::make_shared<Adders::OptionalControllerAdder>(MakeSATAAdder(devices, busNumber));
}

std::shared_ptr<VixAddDeviceSpec> MakeNVMEOptionalAdder(const DeviceList& devices, std::int32_t busNumber) {
  if (Adders::HasControllerOnBus(devices, Adders::NvmeControllerTypes(), busNumber))
    return std::make_shared<Adders::OptionalControllerAdder>(nullptr);
  return std::make_shared<Adders::OptionalControllerAdder>(MakeNVMEAdder(devices, busNumber));
}

// Works in two steps, since a device knows its controller only by key: it picks devices by type
// and unit, then looks up the controller and checks its type and bus. For bus 0, unit 1, a disk
// with controllerKey 1000 and unitNumber 1 matches if the device with key 1000 is a listed
// controller with busNumber 0. The result points into the list's own record, which the caller may
// change but does not own.
ns1__VirtualDevice* FindDeviceOnBus(const DeviceList& devices, std::int32_t bus, std::int32_t unit,
                                    std::initializer_list<long> controllerTypes,
                                    std::initializer_list<long> deviceTypes) {
  auto isOneOf = [](const ns1__VirtualDevice& device, std::initializer_list<long> types) {
    return std::find(types.begin(), types.end(), device.soap_type()) != types.end();
  };
  for (ns1__VirtualDevice* device : devices) {
    if (device == nullptr || !isOneOf(*device, deviceTypes)) continue;
    // Both fields are optional pointers, so they must be tested before they are read. A device
    // without a controller or a unit has no place on a bus and is passed over.
    if (device->controllerKey == nullptr || device->unitNumber == nullptr || *device->unitNumber != unit) continue;
    const auto controllerIter = std::find_if(devices.begin(), devices.end(), [&](const ns1__VirtualDevice* other) {
      return other != nullptr && other->key == *device->controllerKey;
    });
    // A device naming a controller that the list does not hold is an inconsistent list. It is
    // asserted, and the search goes on with the next device instead of dereferencing end().
    if (!SAFE_ASSERT(controllerIter != devices.end())) continue;
    // Bus numbers repeat across bus kinds, so unit 0 of SCSI bus 0 and unit 0 of SATA bus 0 can
    // both exist. The controller's type is what tells them apart.
    if (!isOneOf(**controllerIter, controllerTypes)) continue;
    // Only controllers carry a bus number; the type lists name controllers.
    const auto* controller = dynamic_cast<const ns1__VirtualController*>(*controllerIter);
    if (controller != nullptr && controller->busNumber == bus) return device;
  }
  return nullptr;
}

// A model without a case of its own, Unknown, SATA and NVME included, gives an LSI Logic
// controller. Callers that must refuse such models have to do so beforehand, as
// MakeAttachController does.
std::unique_ptr<ns1__VirtualSCSIController> NewScsiController(ScsiControllerType type) {
  std::unique_ptr<ns1__VirtualSCSIController> controller;
  switch (type) {
    case ScsiControllerType::LSILogicSAS:
      controller = std::make_unique<ns1__VirtualLsiLogicSASController>();
      break;
    case ScsiControllerType::BusLogic:
      controller = std::make_unique<ns1__VirtualBusLogicController>();
      break;
    case ScsiControllerType::Paravirtual:
      controller = std::make_unique<ns1__ParaVirtualSCSIController>();
      break;
    default:
      controller = std::make_unique<ns1__VirtualLsiLogicController>();
      break;
  }
  // Applies to each model. ScsiModelChange later overwrites it with the sharing of the controller
  // being replaced.
  controller->sharedBus = "noSharing";
  return controller;
}

// Comes without key or bus number; ControllerAdder and AttachController fill these in. The same
// holds for the NVMe controller below.
std::unique_ptr<ns1__VirtualAHCIController> NewAhciController() { return std::make_unique<ns1__VirtualAHCIController>(); }

std::unique_ptr<ns1__VirtualNVMEController> NewNvmeController() { return std::make_unique<ns1__VirtualNVMEController>(); }

}  // namespace VirtualWareRaw
