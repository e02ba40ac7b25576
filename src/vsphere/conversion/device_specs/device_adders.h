#pragma once

// Adders of the devices that are not disks or disk controllers: CD/DVD drive
// on IDE, floppy drive, serial and parallel ports, USB controller, network
// adapters on a standard network or a distributed port group, video card.
// Other backing types fall back as the records say; nothing is refused here,
// the server judges names, addresses and keys.

#include <memory>

#include "vsphere/conversion/device_specs/vix_add_device_spec.h"

namespace VirtualWareRaw {

std::shared_ptr<VixAddDeviceSpec> MakeCDAdder(const DeviceList& devices, const VixAddDeviceSpec::CDD& drive);
std::shared_ptr<VixAddDeviceSpec> MakeFDDAdder(const DeviceList& devices, const VixAddDeviceSpec::FDD& drive);
std::shared_ptr<VixAddDeviceSpec> MakeSCIAdder(const DeviceList& devices, const VixAddDeviceSpec::SCI& port);
std::shared_ptr<VixAddDeviceSpec> MakeLPTAdder(const DeviceList& devices, const VixAddDeviceSpec::LPT& port);
// A Type other than 1 and 2 is reported and gives a USB 2 controller.
std::shared_ptr<VixAddDeviceSpec> MakeUsbAdder(const DeviceList& devices, const VixAddDeviceSpec::USB& controller);
std::shared_ptr<VixAddDeviceSpec> MakeNICAdder(const DeviceList& devices, const VixAddDeviceSpec::NIC& adapter);
std::shared_ptr<VixAddDeviceSpec> MakeDvsNICAdder(const DeviceList& devices, const VixAddDeviceSpec::DvsNIC& adapter);
std::shared_ptr<VixAddDeviceSpec> MakeVideoCardAdder(const DeviceList& devices,
                                                     const VixAddDeviceSpec::VideoCard& card);

}  // namespace VirtualWareRaw
