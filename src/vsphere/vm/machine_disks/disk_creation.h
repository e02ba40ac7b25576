#pragma once

// New empty hard disks on a machine and existing disk files attached as new
// disks, on IDE, SCSI, SATA or NVMe, each in one reconfiguration together
// with the controller the bus lacks. Bus types other than those four raise
// 0x530062 "Not implemented"; a refused request 0x53007E "Failed to create
// the hard disk." with the refusal as cause; a failed task the wait's error.
// Nothing is undone after a later step fails.

#include <cstdint>
#include <string>

#include "vsphere/conversion/device_specs/vix_add_device_spec.h"
#include "vsphere/vm/object/vix_virtual_machine_impl.h"

namespace VirtualWareRaw {

class DiskCreation {
 public:
  explicit DiskCreation(VixVirtualMachineImpl& machine) : machine_(machine) {}

  // A new disk named by the host in the datastore (the machine's first one
  // when empty); its file name. The disk name only labels the progress line.
  // 0x530064 when the new disk is not found at its place afterwards.
  std::string Create(ControllerType busType, std::int64_t capacityKB, std::int32_t busNumber, std::int32_t unitNumber,
                     const std::wstring& diskName, const std::string& datastoreName, std::int32_t provisioning,
                     const ScsiControllerType* scsiModel);

  // A new disk file at the path. A SCSI bus gets a controller of the model
  // when a model is given and the bus has none (0x53007E when the bus has
  // one of another model); SATA and NVMe buses always get one when they
  // have none. The storage figures are refreshed afterwards.
  void Add(ControllerType busType, std::int64_t capacityKB, std::int32_t busNumber, std::int32_t unitNumber,
           const std::string& filePath, std::int32_t provisioning, const ScsiControllerType* scsiModel);

  // The file attached in the mode's disk mode (raw mapping by flag); with
  // ATTACH_CLONE a new child of it in the machine's snapshot folder instead.
  // On SCSI, SATA and NVMe the controller model decides the bus: a bus
  // without controller gets one of the model, a bus whose controller is of
  // another model raises 0x53007E "The current bus type differs".
  void Attach(ControllerType busType, const std::string& filePath, std::int64_t capacityKB, std::int32_t busNumber,
              std::int32_t unitNumber, std::uint32_t mode, const ScsiControllerType* controllerModel);

 private:
  std::string DiskDatastorePath(const std::string& datastoreName);
  std::string DiskFilePath(const std::string& fileName);
  VixAddDeviceSpec::AttachedHDD AttachedDisk(const std::string& filePath, std::int64_t capacityKB,
                                             std::int32_t busNumber, std::int32_t unitNumber, std::uint32_t mode);
  void AttachOnIde(const std::string& filePath, std::int64_t capacityKB, std::int32_t busNumber,
                   std::int32_t unitNumber, std::uint32_t mode);
  void AttachOnControllerBus(const std::string& filePath, std::int64_t capacityKB, std::int32_t busNumber,
                             std::int32_t unitNumber, ScsiControllerType model, std::uint32_t mode);

  VixVirtualMachineImpl& machine_;
};

}  // namespace VirtualWareRaw
