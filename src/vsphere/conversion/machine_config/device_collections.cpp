/*
 * Sorts a machine's SOAP device list into a DeviceCollections, with one vector for each kind of
 * device. A table maps each SOAP type to a collector that reads the device into a record and
 * builds the device object from it at the end of the right vector. CollectDevices runs the list
 * through that table. GiveDisksTheirControllers is a second step on the finished collections,
 * because a disk may stand before its controller in the list.
 */
#include "vsphere/conversion/machine_config/device_collections.h"

#include <functional>
#include <map>
#include <type_traits>

#include "soapH.h"
#include "vsphere/conversion/machine_config/device_readers.h"

namespace VirtualWareRaw {
namespace {

using DeviceCollector =
    std::function<void(DeviceCollections&, const ns1__VirtualDevice&, const std::shared_ptr<VixDiskAreas>&)>;

// The device object made from the record as the reader reads it.
template <class Record, class Device, class Read>
DeviceCollector AppendTo(std::vector<Device> DeviceCollections::*collection, Read read) {
  // The cast to Record is not checked at run time: it is right only because the table pairs each
  // SOAP type with its own class or a base of it. The collection is a pointer to member, so one
  // collector serves every DeviceCollections.
  return [collection, read](DeviceCollections& devices, const ns1__VirtualDevice& record,
                            const std::shared_ptr<VixDiskAreas>& areas) {
    // Disks alone are built with the shared disk areas. The choice is made at compile time, so the
    // other device classes need no constructor that takes them.
    if constexpr (std::is_same_v<Device, VixDiskImpl>)
      (devices.*collection).emplace_back(read(static_cast<const Record&>(record)), areas);
    else
      (devices.*collection).emplace_back(read(static_cast<const Record&>(record)));
  };
}

// Built on the first call, which the language guards against concurrent callers, and only read
// afterwards.
const std::map<int, DeviceCollector>& CollectorsByType() {
  static const std::map<int, DeviceCollector> collectors = [] {
    std::map<int, DeviceCollector> table;
    // One collector serves all nine types because the reader needs only the fields of their base
    // VirtualController and works out the model from the SOAP type.
    const DeviceCollector controller = AppendTo<ns1__VirtualController>(&DeviceCollections::diskControllers, &ReadDiskController);
    for (int type : {SOAP_TYPE_ns1__VirtualBusLogicController, SOAP_TYPE_ns1__VirtualLsiLogicController,
                     SOAP_TYPE_ns1__VirtualLsiLogicSASController, SOAP_TYPE_ns1__ParaVirtualSCSIController,
                     SOAP_TYPE_ns1__VirtualSCSIController, SOAP_TYPE_ns1__VirtualIDEController,
                     SOAP_TYPE_ns1__VirtualSATAController, SOAP_TYPE_ns1__VirtualAHCIController,
                     SOAP_TYPE_ns1__VirtualNVMEController})
      table.emplace(type, controller);
    const DeviceCollector adapter = AppendTo<ns1__VirtualEthernetCard>(&DeviceCollections::networkAdapters, &ReadNetAdapter);
    for (int type : {SOAP_TYPE_ns1__VirtualE1000, SOAP_TYPE_ns1__VirtualE1000e, SOAP_TYPE_ns1__VirtualVmxnet,
                     SOAP_TYPE_ns1__VirtualVmxnet2, SOAP_TYPE_ns1__VirtualVmxnet3, SOAP_TYPE_ns1__VirtualPCNet32,
                     SOAP_TYPE_ns1__VirtualVmxnet3Vrdma})
      table.emplace(type, adapter);
    table.emplace(SOAP_TYPE_ns1__VirtualMachineVideoCard,
                  AppendTo<ns1__VirtualMachineVideoCard>(&DeviceCollections::videoCards, &ReadVideoCard));
    table.emplace(SOAP_TYPE_ns1__VirtualDisk, AppendTo<ns1__VirtualDisk>(&DeviceCollections::disks, &ReadDisk));
    table.emplace(SOAP_TYPE_ns1__VirtualCdrom, AppendTo<ns1__VirtualCdrom>(&DeviceCollections::cdRoms, &ReadCDRom));
    table.emplace(SOAP_TYPE_ns1__VirtualFloppy,
                  AppendTo<ns1__VirtualFloppy>(&DeviceCollections::floppies, &ReadFloppy));
    table.emplace(SOAP_TYPE_ns1__VirtualSerialPort,
                  AppendTo<ns1__VirtualSerialPort>(&DeviceCollections::serialPorts, &ReadSerialPort));
    table.emplace(SOAP_TYPE_ns1__VirtualParallelPort,
                  AppendTo<ns1__VirtualParallelPort>(&DeviceCollections::parallelPorts, &ReadParallelPort));
    // USB controllers share the base class of the disk controllers but go into a vector of their
    // own, so they are not searched when disks look for their controller.
    const DeviceCollector usb =
        AppendTo<ns1__VirtualController>(&DeviceCollections::usbControllers, &ReadUsbController);
    table.emplace(SOAP_TYPE_ns1__VirtualUSBController, usb);
    table.emplace(SOAP_TYPE_ns1__VirtualUSBXHCIController, usb);
    return table;
  }();
  return collectors;
}

}  // namespace

DeviceCollections CollectDevices(const ns1__ArrayOfVirtualDevice& devices, const std::shared_ptr<VixDiskAreas>& areas) {
  DeviceCollections collections;
  const auto& collectors = CollectorsByType();
  for (const ns1__VirtualDevice* record : devices.VirtualDevice) {
    if (record == nullptr) continue;
    // The lookup takes the exact type, so a device whose type is not in the table leaves no trace
    // in the result. Within each vector the devices keep the order of the list.
    const auto collector = collectors.find(record->soap_type());
    if (collector != collectors.end()) collector->second(collections, *record, areas);
  }
  return collections;
}

// Matches by device key: a disk whose controller key is 1000 gets the first disk controller with
// key 1000. If none has that key, SetController is not called for the disk.
void GiveDisksTheirControllers(DeviceCollections& collections) {
  for (VixDiskImpl& disk : collections.disks) {
    for (VixDiskControllerImpl& controller : collections.diskControllers) {
      if (controller.GetKey() == disk.GetControllerKey()) {
        disk.SetController(controller);
        break;
      }
    }
  }
}

}  // namespace VirtualWareRaw
