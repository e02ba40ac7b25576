#pragma once

// A machine's device list read into device records, in the order of the
// list. A device is matched by its exact SOAP type (a subtype of a listed
// type is not read); PCI and SIO controllers and unknown devices are
// skipped.

#include <vector>

#include "vsphere/records/device_records.h"

class ns1__ArrayOfVirtualDevice;

namespace VirtualWareRaw {

std::vector<DeviceRecord> ReadDeviceRecords(const ns1__ArrayOfVirtualDevice& devices);

}  // namespace VirtualWareRaw
