#pragma once

// Adders of hard disks, disk controllers and existing disk files, and the
// lookups the virtual-machine object uses for its own device changes.
// Every factory reads the device list only while it builds the adder.

#include <initializer_list>
#include <memory>

#include "vsphere/conversion/device_specs/vix_add_device_spec.h"

class ns1__VirtualSCSIController;
class ns1__VirtualAHCIController;
class ns1__VirtualNVMEController;

namespace VirtualWareRaw {

// A new disk file of the record's capacity and provisioning on a bus and unit.
std::shared_ptr<VixAddDeviceSpec> MakeIdeHDDAdder(const DeviceList& devices, const VixAddDeviceSpec::HDD& disk);
std::shared_ptr<VixAddDeviceSpec> MakeScsiHDDAdder(const DeviceList& devices, const VixAddDeviceSpec::HDD& disk);
std::shared_ptr<VixAddDeviceSpec> MakeSataHDDAdder(const DeviceList& devices, const VixAddDeviceSpec::HDD& disk);
std::shared_ptr<VixAddDeviceSpec> MakeNvmeHDDAdder(const DeviceList& devices, const VixAddDeviceSpec::HDD& disk);

// A new controller on the bus, always.
std::shared_ptr<VixAddDeviceSpec> MakeSCSIAdder(const DeviceList& devices,
                                                const VixAddDeviceSpec::SCSIController& controller);
std::shared_ptr<VixAddDeviceSpec> MakeSATAAdder(const DeviceList& devices, std::int32_t busNumber);
std::shared_ptr<VixAddDeviceSpec> MakeNVMEAdder(const DeviceList& devices, std::int32_t busNumber);

// A new controller only when the bus has none of the kind. The SCSI one
// throws 0x53007E when the bus has a SCSI controller of another model.
std::shared_ptr<VixAddDeviceSpec> MakeSCSIOptionalAdder(const DeviceList& devices,
                                                        const VixAddDeviceSpec::SCSIController& controller);
std::shared_ptr<VixAddDeviceSpec> MakeSATAOptionalAdder(const DeviceList& devices, std::int32_t busNumber);
std::shared_ptr<VixAddDeviceSpec> MakeNVMEOptionalAdder(const DeviceList& devices, std::int32_t busNumber);

// An existing file as a new disk; with kAttachClone a new child of
// ParentFilename that the server creates.
std::shared_ptr<VixAddDeviceSpec> MakeIDEDiskAttacher(const DeviceList& devices,
                                                      const VixAddDeviceSpec::AttachedHDD& disk);
std::shared_ptr<VixAddDeviceSpec> MakeSCSIDiskAttacher(const DeviceList& devices,
                                                       const VixAddDeviceSpec::AttachedHDD& disk);

// The first device of one of the device types (exact SOAP types) at the unit
// whose controller is of one of the controller types and on the bus; null
// when none. A device whose controller is not in the list is reported and
// passed over.
ns1__VirtualDevice* FindDeviceOnBus(const DeviceList& devices, std::int32_t bus, std::int32_t unit,
                                    std::initializer_list<long> controllerTypes,
                                    std::initializer_list<long> deviceTypes);

// New empty controllers. SCSI: LSI Logic SAS, BusLogic, paravirtual, and LSI
// Logic for any other type; not shared, bus 0.
std::unique_ptr<ns1__VirtualSCSIController> NewScsiController(ScsiControllerType type);
std::unique_ptr<ns1__VirtualAHCIController> NewAhciController();
std::unique_ptr<ns1__VirtualNVMEController> NewNvmeController();

}  // namespace VirtualWareRaw
