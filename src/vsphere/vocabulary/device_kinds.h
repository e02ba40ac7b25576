#pragma once

// Device ids and the kinds of disk controllers.

#include <cstdint>
#include <string>

#include "vsphere/vocabulary/virtualization_kinds.h"

namespace VirtualWareRaw {

// "config.hardware.device[" + the key as an unsigned decimal + "]".
std::string MakeDevicePath(std::int32_t key);

// The controller kind of a model: IDE, SATA and NVMe as such, the SCSI
// models SCSI, anything else Unknown.
ControllerType ToControllerType(ScsiControllerType type);

// LSI Logic, LSI Logic SAS, BusLogic, paravirtual and the further SCSI models.
bool IsScsiModel(ScsiControllerType type);

}  // namespace VirtualWareRaw
