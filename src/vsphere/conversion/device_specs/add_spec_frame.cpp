/*
 * Supplies the shared parts of device additions: a change entry that links itself into a
 * configuration, a lookup of existing controllers by bus number, and the numbering of new devices
 * and controllers. For a disk bus, ControllerTypesOf picks the SOAP types, ControllerKeys gathers
 * the keys of matching controllers, and ControllerKeyOn takes the existing key or falls back to
 * NewControllerKey. Temporary keys are negative, so a device can name a controller added in the
 * same request before the server assigns real keys.
 */
#include "vsphere/conversion/device_specs/add_spec_frame.h"

#include <algorithm>

namespace VirtualWareRaw::Adders {

BasicAddSpec::BasicAddSpec() {
  change_.operation = &operation_;
  connectInfo_.startConnected = true;
  connectInfo_.allowGuestControl = false;
  connectInfo_.connected = true;
}

// Only the address is stored, so this object must outlive every use of the spec; a second call
// would append the same change again.
void BasicAddSpec::AddToConfigSpec(ns1__VirtualMachineConfigSpec& spec) { spec.deviceChange.push_back(&change_); }

ControllerKeys::ControllerKeys(const DeviceList& devices, std::initializer_list<long> controllerTypes) {
  for (const ns1__VirtualDevice* device : devices) {
    if (device == nullptr) continue;
    // Subtypes that are not listed do not match. The cast below relies on the lists naming
    // controller types only.
    if (std::find(controllerTypes.begin(), controllerTypes.end(), device->soap_type()) == controllerTypes.end()) continue;
    const auto& controller = static_cast<const ns1__VirtualController&>(*device);
    if (controller.busNumber < 0) continue;
    const auto bus = static_cast<std::size_t>(controller.busNumber);
    // Gaps are filled with -1: if the first match is on bus 2 with key 1002, the table becomes -1,
    // -1, 1002.
    if (keys_.size() <= bus) keys_.resize(bus + 1, -1);
    keys_[bus] = controller.key;
  }
}

std::int32_t ControllerKeys::At(std::int32_t bus) const {
  if (bus < 0 || static_cast<std::size_t>(bus) >= keys_.size()) return -1;
  return keys_[static_cast<std::size_t>(bus)];
}

std::initializer_list<long> IdeControllerTypes() {
  // An initializer_list does not own its elements; static storage keeps them alive after the
  // return, here and in the functions below.
  static constexpr std::initializer_list<long> types{SOAP_TYPE_ns1__VirtualIDEController};
  return types;
}

std::initializer_list<long> ScsiControllerTypes() {
  static constexpr std::initializer_list<long> types{
      SOAP_TYPE_ns1__VirtualBusLogicController, SOAP_TYPE_ns1__VirtualLsiLogicController,
      SOAP_TYPE_ns1__VirtualLsiLogicSASController, SOAP_TYPE_ns1__ParaVirtualSCSIController,
      SOAP_TYPE_ns1__VirtualSCSIController};
  return types;
}

// Servers report SATA controllers as AHCI controllers; both count, so a disk
// on an existing controller refers to it and no second one is planned.
std::initializer_list<long> SataControllerTypes() {
  static constexpr std::initializer_list<long> types{SOAP_TYPE_ns1__VirtualAHCIController,
                                                     SOAP_TYPE_ns1__VirtualSATAController};
  return types;
}

std::initializer_list<long> NvmeControllerTypes() {
  static constexpr std::initializer_list<long> types{SOAP_TYPE_ns1__VirtualNVMEController};
  return types;
}

std::initializer_list<long> PciControllerTypes() {
  static constexpr std::initializer_list<long> types{SOAP_TYPE_ns1__VirtualPCIController};
  return types;
}

std::initializer_list<long> SioControllerTypes() {
  static constexpr std::initializer_list<long> types{SOAP_TYPE_ns1__VirtualSIOController};
  return types;
}

std::initializer_list<long> ControllerTypesOf(DiskBus bus) {
  switch (bus) {
    case DiskBus::IDE:
      return IdeControllerTypes();
    case DiskBus::SCSI:
      return ScsiControllerTypes();
    case DiskBus::SATA:
      return SataControllerTypes();
    case DiskBus::NVMe:
      break;
  }
  return NvmeControllerTypes();
}

// Each bus takes a block of keys as wide as its multiplier, so units must stay below that width to
// avoid clashes. SCSI bus 1 unit 3 gives -2000 - 16 - 3 = -2019, while bus 0 ends at -2015 with
// unit 15.
std::int32_t DeviceKeyOn(DiskBus kind, std::int32_t bus, std::int32_t unit) {
  switch (kind) {
    case DiskBus::IDE:
      return -3000 - 2 * bus - unit;
    case DiskBus::SCSI:
      return -2000 - 16 * bus - unit;
    case DiskBus::SATA:
      return -6000 - 30 * bus - unit;
    case DiskBus::NVMe:
      break;
  }
  return -12000 - 15 * bus - unit;
}

// A new controller must be added under exactly this key, since its devices refer to it by the same
// number; SCSI bus 2 gives -1002.
std::int32_t NewControllerKey(DiskBus kind, std::int32_t bus) {
  switch (kind) {
    case DiskBus::IDE:
      return -1;
    case DiskBus::SCSI:
      return -1000 - bus;
    case DiskBus::SATA:
      return -5000 - bus;
    case DiskBus::NVMe:
      break;
  }
  return -11000 - bus;
}

std::int32_t ControllerKeyOn(DiskBus kind, const ControllerKeys& keys, std::int32_t bus) {
  const std::int32_t existing = keys.At(bus);
  // A -1 from the table means nothing was found on that bus, so SATA bus 1 without a controller
  // yields -5001.
  return existing != -1 ? existing : NewControllerKey(kind, bus);
}

}  // namespace VirtualWareRaw::Adders
