/*
 * Reads a machine's SOAP device list into one flat vector in which each DeviceRecord holds the
 * record of one device, whatever its kind. A table built once maps the SOAP type to a reader from
 * device_readers, and ReadDeviceRecords looks up each device there. Unlike CollectDevices, it
 * builds no device objects and does not link disks to controllers.
 */
#include "vsphere/conversion/machine_config/device_list.h"

#include <functional>
#include <map>

#include "soapH.h"
#include "vsphere/conversion/machine_config/device_readers.h"

namespace VirtualWareRaw {
namespace {

using DeviceRecordRead = std::function<DeviceRecord(const ns1__VirtualDevice&)>;

// The record of the device as the reader reads it.
template <class Device, class Read>
DeviceRecordRead ReadDeviceAs(Read read) {
  // The unchecked cast relies on the table entry naming the device's own class or a base of it.
  // Wrapping the result in DeviceRecord gives all the readers one signature, so they fit into one
  // map.
  return [read](const ns1__VirtualDevice& device) { return DeviceRecord(read(static_cast<const Device&>(device))); };
}

// The table covers the same SOAP types as CollectorsByType in device_collections.cpp. A type added
// to only one of them would show up in one form of the device list and be missing from the other.
const std::map<int, DeviceRecordRead>& DeviceRecordReadsByType() {
  static const std::map<int, DeviceRecordRead> reads = [] {
    std::map<int, DeviceRecordRead> table;
    const DeviceRecordRead controller = ReadDeviceAs<ns1__VirtualController>(&ReadDiskController);
    for (int type : {SOAP_TYPE_ns1__VirtualBusLogicController, SOAP_TYPE_ns1__VirtualLsiLogicController,
                     SOAP_TYPE_ns1__VirtualLsiLogicSASController, SOAP_TYPE_ns1__ParaVirtualSCSIController,
                     SOAP_TYPE_ns1__VirtualSCSIController, SOAP_TYPE_ns1__VirtualIDEController,
                     SOAP_TYPE_ns1__VirtualSATAController, SOAP_TYPE_ns1__VirtualAHCIController,
                     SOAP_TYPE_ns1__VirtualNVMEController})
      table.emplace(type, controller);
    const DeviceRecordRead adapter = ReadDeviceAs<ns1__VirtualEthernetCard>(&ReadNetAdapter);
    for (int type : {SOAP_TYPE_ns1__VirtualE1000, SOAP_TYPE_ns1__VirtualE1000e, SOAP_TYPE_ns1__VirtualVmxnet,
                     SOAP_TYPE_ns1__VirtualVmxnet2, SOAP_TYPE_ns1__VirtualVmxnet3, SOAP_TYPE_ns1__VirtualPCNet32,
                     SOAP_TYPE_ns1__VirtualVmxnet3Vrdma})
      table.emplace(type, adapter);
    table.emplace(SOAP_TYPE_ns1__VirtualMachineVideoCard, ReadDeviceAs<ns1__VirtualMachineVideoCard>(&ReadVideoCard));
    table.emplace(SOAP_TYPE_ns1__VirtualDisk, ReadDeviceAs<ns1__VirtualDisk>(&ReadDisk));
    table.emplace(SOAP_TYPE_ns1__VirtualCdrom, ReadDeviceAs<ns1__VirtualCdrom>(&ReadCDRom));
    table.emplace(SOAP_TYPE_ns1__VirtualFloppy, ReadDeviceAs<ns1__VirtualFloppy>(&ReadFloppy));
    table.emplace(SOAP_TYPE_ns1__VirtualSerialPort, ReadDeviceAs<ns1__VirtualSerialPort>(&ReadSerialPort));
    table.emplace(SOAP_TYPE_ns1__VirtualParallelPort, ReadDeviceAs<ns1__VirtualParallelPort>(&ReadParallelPort));
    // The devices are cast to the same base as disk controllers, but this reader yields a
    // UsbControllerRecord, so the two stay distinct in the result.
    const DeviceRecordRead usb = ReadDeviceAs<ns1__VirtualController>(&ReadUsbController);
    table.emplace(SOAP_TYPE_ns1__VirtualUSBController, usb);
    table.emplace(SOAP_TYPE_ns1__VirtualUSBXHCIController, usb);
    return table;
  }();
  return reads;
}

}  // namespace

std::vector<DeviceRecord> ReadDeviceRecords(const ns1__ArrayOfVirtualDevice& devices) {
  std::vector<DeviceRecord> records;
  const auto& reads = DeviceRecordReadsByType();
  for (const ns1__VirtualDevice* device : devices.VirtualDevice) {
    // Null entries and types without a reader add nothing, so an index in the result can differ
    // from the index in the SOAP list. Four entries with a null second one give at most three
    // records.
    if (device == nullptr) continue;
    const auto read = reads.find(device->soap_type());
    if (read != reads.end()) records.push_back(read->second(*device));
  }
  return records;
}

}  // namespace VirtualWareRaw
