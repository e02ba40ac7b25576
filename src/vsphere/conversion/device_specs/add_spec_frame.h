#pragma once

// What every device adder is made of (private to the adders): the one device
// change with its connect info, the table of existing controllers by bus
// number, and the placement of a device on a bus with its temporary keys.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "soapH.h"
#include "vsphere/conversion/device_specs/vix_add_device_spec.h"

namespace VirtualWareRaw::Adders {

// An "add" device change and the connect info its device points to:
// connected and started connected, not under the guest's control.
class BasicAddSpec : public VixAddDeviceSpec {
 public:
  BasicAddSpec();
  BasicAddSpec(const BasicAddSpec&) = delete;
  BasicAddSpec& operator=(const BasicAddSpec&) = delete;

  void AddToConfigSpec(ns1__VirtualMachineConfigSpec& spec) override;

 protected:
  void SetDevice(ns1__VirtualDevice& device) { change_.device = &device; }
  // The server creates the device's file.
  void SetCreateFile() { change_.fileOperation = &fileOperation_; }
  ns1__VirtualDeviceConnectInfo& ConnectInfo() { return connectInfo_; }

 private:
  ns1__VirtualDeviceConfigSpec change_;
  ns1__VirtualDeviceConfigSpecOperation operation_ = ns1__VirtualDeviceConfigSpecOperation__add;
  ns1__VirtualDeviceConfigSpecFileOperation fileOperation_ = ns1__VirtualDeviceConfigSpecFileOperation__create;
  ns1__VirtualDeviceConnectInfo connectInfo_;
};

// The keys of the list's controllers of the given exact SOAP types, by bus
// number; a later controller of a bus wins.
class ControllerKeys {
 public:
  ControllerKeys(const DeviceList& devices, std::initializer_list<long> controllerTypes);
  // -1 for a bus without such a controller.
  std::int32_t At(std::int32_t bus) const;
  bool Empty() const { return keys_.empty(); }

 private:
  std::vector<std::int32_t> keys_;
};

// Controller types of each table.
std::initializer_list<long> IdeControllerTypes();
std::initializer_list<long> ScsiControllerTypes();
std::initializer_list<long> SataControllerTypes();
std::initializer_list<long> NvmeControllerTypes();
std::initializer_list<long> PciControllerTypes();
std::initializer_list<long> SioControllerTypes();

enum class DiskBus { IDE, SCSI, SATA, NVMe };

std::initializer_list<long> ControllerTypesOf(DiskBus bus);
// The temporary key of a device at bus and unit.
std::int32_t DeviceKeyOn(DiskBus kind, std::int32_t bus, std::int32_t unit);
// The temporary key a new controller of the kind gets on the bus.
std::int32_t NewControllerKey(DiskBus kind, std::int32_t bus);
// The existing controller of the bus, else the new controller's key; IDE has
// no new controller, so -1.
std::int32_t ControllerKeyOn(DiskBus kind, const ControllerKeys& keys, std::int32_t bus);

// A new device of type Device placed on a bus and unit of a disk bus kind.
template <class Device>
class BusDeviceAdder : public BasicAddSpec {
 public:
  BusDeviceAdder(const DeviceList& devices, DiskBus kind, std::int32_t bus, std::int32_t unit)
      : controllerKey_(ControllerKeyOn(kind, ControllerKeys(devices, ControllerTypesOf(kind)), bus)),
        unitNumber_(unit) {
    device_.key = DeviceKeyOn(kind, bus, unit);
    device_.controllerKey = &controllerKey_;
    device_.unitNumber = &unitNumber_;
    device_.connectable = &ConnectInfo();
    SetDevice(device_);
  }

 protected:
  Device& TheDevice() { return device_; }

 private:
  std::int32_t controllerKey_;
  std::int32_t unitNumber_;
  Device device_;
};

// A device hanging on the controller of bus 0 of a table (-1 when there is
// none), with a key of its own; the derived adder owns the device.
class IndexedDeviceAdder : public BasicAddSpec {
 protected:
  IndexedDeviceAdder(const DeviceList& devices, std::initializer_list<long> controllerTypes)
      : controllerKey_(ControllerKeys(devices, controllerTypes).At(0)) {}

  // Connected through the connect info unless told otherwise.
  void Place(ns1__VirtualDevice& device, std::int32_t key, bool connectable = true) {
    device.key = key;
    device.controllerKey = &controllerKey_;
    if (connectable) device.connectable = &ConnectInfo();
    SetDevice(device);
  }

 private:
  std::int32_t controllerKey_;
};

}  // namespace VirtualWareRaw::Adders
