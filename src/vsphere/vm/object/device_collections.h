#pragma once

// A machine's device records sorted into typed collections of device
// objects, each in the order of the records. The objects copy what they
// keep, so a collection outlives the reply its records were read from.

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "vsphere/records/device_records.h"
#include "vsphere/vm/devices/disk_controller.h"
#include "vsphere/vm/devices/net_adapter.h"
#include "vsphere/vm/devices/ports.h"
#include "vsphere/vm/devices/removable_drives.h"
#include "vsphere/vm/devices/usb_controller.h"
#include "vsphere/vm/devices/video_card.h"
#include "vsphere/vm/object/vix_disk_impl.h"

namespace VirtualWareRaw {

struct DeviceCollections {
  std::vector<VixVMVideoCardImpl> videoCards;
  std::vector<VixDiskImpl> disks;
  std::vector<VixNetAdapterImpl> networkAdapters;
  std::vector<VixCDRomImpl> cdRoms;
  std::vector<VixFloppyImpl> floppies;
  std::vector<VixSerialPortImpl> serialPorts;
  std::vector<VixParallelPortImpl> parallelPorts;
  std::vector<VixUsbControllerImpl> usbControllers;
  std::vector<VixDiskControllerImpl> diskControllers;
};

// Every disk shares the areas of the listing (none for disks only described).
DeviceCollections CollectDevices(const std::vector<DeviceRecord>& devices,
                                 const std::shared_ptr<VixDiskAreas>& areas = {});

// Each disk gets a copy of the controller it hangs on (by key), so it can
// tell its bus after the collections are gone.
void GiveDisksTheirControllers(DeviceCollections& collections);

// The ids of a collection, in its order.
template <class Device>
std::list<std::string> DeviceIds(std::vector<Device>& devices) {
  std::list<std::string> ids;
  for (Device& device : devices) ids.push_back(device.GetId());
  return ids;
}

// The first device whose id is exactly the text; null when none is.
template <class Device>
Device* FindDeviceById(std::vector<Device>& devices, const std::string& id) {
  for (Device& device : devices)
    if (device.GetId() == id) return &device;
  return nullptr;
}

}  // namespace VirtualWareRaw
