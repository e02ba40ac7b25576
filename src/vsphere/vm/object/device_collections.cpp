/*
 * Sorts device records into typed collections and then links disks to their controllers. The two
 * steps are separate: CollectDevices leaves the disks without a controller, and a caller that
 * needs bus types or bus numbers must run GiveDisksTheirControllers on the same collections
 * afterwards.
 */
#include "vsphere/vm/object/device_collections.h"

#include <variant>

namespace VirtualWareRaw {
namespace {

// Each record's object goes to the collection of its kind.
struct DeviceObjectCollector {
  void operator()(const DiskControllerRecord& record) { devices.diskControllers.emplace_back(record); }
  void operator()(const NetAdapterRecord& record) { devices.networkAdapters.emplace_back(record); }
  void operator()(const VideoCardRecord& record) { devices.videoCards.emplace_back(record); }
  void operator()(const DiskRecord& record) { devices.disks.emplace_back(record, areas); }
  void operator()(const CDRomRecord& record) { devices.cdRoms.emplace_back(record); }
  void operator()(const FloppyRecord& record) { devices.floppies.emplace_back(record); }
  void operator()(const SerialPortRecord& record) { devices.serialPorts.emplace_back(record); }
  void operator()(const ParallelPortRecord& record) { devices.parallelPorts.emplace_back(record); }
  void operator()(const UsbControllerRecord& record) { devices.usbControllers.emplace_back(record); }

  // Both references point at objects of the CollectDevices call, so a collector must not outlive
  // it.
  DeviceCollections& devices;
  const std::shared_ptr<VixDiskAreas>& areas;
};

}  // namespace

DeviceCollections CollectDevices(const std::vector<DeviceRecord>& devices, const std::shared_ptr<VixDiskAreas>& areas) {
  DeviceCollections collections;
  DeviceObjectCollector collector{collections, areas};
  // The record's type picks the overload, so a new record kind without one here does not compile.
  for (const DeviceRecord& device : devices) std::visit(collector, device);
  return collections;
}

void GiveDisksTheirControllers(DeviceCollections& collections) {
  for (VixDiskImpl& disk : collections.disks) {
    for (VixDiskControllerImpl& controller : collections.diskControllers) {
      if (controller.GetKey() == disk.GetControllerKey()) {
        disk.SetController(controller);
        // The first controller with the key wins. A disk whose key matches none keeps a null
        // controller and bus number 0.
        break;
      }
    }
  }
}

}  // namespace VirtualWareRaw
