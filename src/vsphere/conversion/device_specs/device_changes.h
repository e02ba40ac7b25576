#pragma once

// The configuration requests of changes to a machine's existing disks and
// disk controllers, and the parts of a disk attachment that brings its own
// controller. Each request owns what its changes point to, apart from the
// device records of the list it was made from, which must outlive it.

#include <cstdint>
#include <memory>
#include <string>

#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/conversion/device_specs/vix_add_device_spec.h"
#include "vsphere/records/device_records.h"

namespace VirtualWareRaw {

// A disk as the host knows it for its removal.
struct DiskRemoval {
  std::int32_t key = 0;
  std::int32_t controllerKey = 0;
  std::int32_t unitNumber = 0;
  std::int64_t capacityKB = 0;
  // The server destroys the disk's file too.
  bool destroyFile = false;
};

std::unique_ptr<VixVMConfigSpec> MakeDiskRemoval(const DiskRemoval& disk);

// The removal of a controller, known to the host by its key: sent with the
// unit number given and bus number 0.
std::unique_ptr<VixVMConfigSpec> MakeControllerRemoval(std::int32_t key, std::int32_t unitNumber);

// The SCSI controller with the id ("config.hardware.device[1000]") removed
// and a new one of the model added that takes its key, bus and disks, in
// one request; null when the list has no SCSI controller with the id.
std::unique_ptr<VixVMConfigSpec> MakeScsiModelChange(const DeviceList& devices, const std::string& id,
                                                     ScsiControllerType model);

// The disk at the place (a controller of the bus type on the bus, the unit)
// sent as the list holds it with what is given changed: the capacity (in
// bytes too when the record has bytes), the I/O limit, the shares. The
// record itself is changed. Null when no disk is at the place.
std::unique_ptr<VixVMConfigSpec> MakeDiskEdit(const DeviceList& devices, ControllerType busType,
                                              std::int32_t busNumber, std::int32_t unitNumber,
                                              const std::uint64_t* capacityKB, const std::int64_t* ioLimit,
                                              const StorageIOShares* shares);

// A new controller of the model with the key on the bus: SCSI models 1 to 4
// (hot add and removal on), SATA (as AHCI) and NVMe; null for other models.
std::shared_ptr<VixAddDeviceSpec> MakeAttachController(ScsiControllerType model, std::int32_t key,
                                                       std::int32_t busNumber);

// The SCSI disk attacher of the disk, its device then given the key, the
// controller key and the capacity.
std::shared_ptr<VixAddDeviceSpec> MakeKeyedDiskAttacher(const DeviceList& devices,
                                                        const VixAddDeviceSpec::AttachedHDD& disk, std::int32_t key,
                                                        std::int32_t controllerKey, std::int64_t capacityKB);

}  // namespace VirtualWareRaw
