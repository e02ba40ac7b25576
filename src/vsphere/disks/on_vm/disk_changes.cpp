/*
 * Changes the disks of an existing virtual machine by sending reconfigure requests: removing a
 * disk, editing its size or I/O allocation, and choosing the boot disk. Each function fills a
 * config spec on the stack and passes it to MachineDiskAccess. The spec holds pointers to other
 * locals, so these must stay in scope until the request returns. Removal describes the disk in a
 * fresh record, while modification edits the record found in the machine's device list and sends
 * that back.
 */
#include "vsphere/disks/on_vm/disk_changes.h"

#include <string>

#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"
#include "soapH.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/conversion/device_specs/disk_adders.h"
#include "vsphere/disks/on_vm/disk_lookup.h"
#include "vsphere/disks/on_vm/disk_work_text.h"
#include "vsphere/disks/on_vm/machine_disk_access.h"
#include "vsphere/vocabulary/kind_names.h"

namespace VirtualWareRaw {
namespace {

// The controller types a disk of the bus type may hang on, compared exactly.
ns1__VirtualDisk* FindDiskRecord(ns1__ArrayOfVirtualDevice& devices, ControllerType busType, std::int32_t busNumber,
                                 std::int32_t unitNumber) {
  const DeviceList& list = devices.VirtualDevice;
  ns1__VirtualDevice* found = nullptr;
  switch (busType) {
    case ControllerType::IDE:
      found = FindDeviceOnBus(list, busNumber, unitNumber, {SOAP_TYPE_ns1__VirtualIDEController},
                              {SOAP_TYPE_ns1__VirtualDisk});
      break;
    case ControllerType::SCSI:
      // Because types are compared exactly, a derived controller does not match through its base
      // class; each SCSI kind has to be listed, and a new one must be added here to be found.
      found = FindDeviceOnBus(list, busNumber, unitNumber,
                              {SOAP_TYPE_ns1__VirtualBusLogicController, SOAP_TYPE_ns1__VirtualLsiLogicController,
                               SOAP_TYPE_ns1__VirtualLsiLogicSASController, SOAP_TYPE_ns1__ParaVirtualSCSIController,
                               SOAP_TYPE_ns1__VirtualSCSIController},
                              {SOAP_TYPE_ns1__VirtualDisk});
      break;
    case ControllerType::SATA:
      found = FindDeviceOnBus(list, busNumber, unitNumber,
                              {SOAP_TYPE_ns1__VirtualSATAController, SOAP_TYPE_ns1__VirtualAHCIController},
                              {SOAP_TYPE_ns1__VirtualDisk});
      break;
    case ControllerType::NVME:
      found = FindDeviceOnBus(list, busNumber, unitNumber, {SOAP_TYPE_ns1__VirtualNVMEController},
                              {SOAP_TYPE_ns1__VirtualDisk});
      break;
    // Another bus type leaves the result null, which ModifyHardDisk reports like a disk that was
    // not found.
    default:
      break;
  }
  // The cast is valid because each lookup above accepts only the VirtualDisk type; null stays
  // null.
  return static_cast<ns1__VirtualDisk*>(found);
}

}  // namespace

void RemoveHardDisk(VixVirtualMachineImpl& machine, ControllerType busType, std::int32_t busNumber,
                    std::int32_t unitNumber, bool keepFile) {
  SAFE_ASSERT(machine.GetSupp() && "Supp");
  const std::wstring name = ControllerTypeToString(busType);
  TraceDiskStep(Common::Msg::VsphereDetachingHardDisk, name, busNumber, unitNumber);
  const auto disks = machine.GetHardDisks();
  const std::unique_ptr<VixDisk> disk = FindHardDisk(*disks, busType, busNumber, unitNumber);
  if (!disk)
    throw DiskWorkError(COMMON_ERROR_LOCATION, kRemoveHardDiskErrorCode, Common::Msg::VsphereRemoveHardDiskNotFound,
                        name, busNumber, unitNumber);

  // Only the key, the controller, the unit and the capacity are filled in; the key tells the host
  // which device is meant.
  ns1__VirtualDisk removed;
  removed.key = DeviceKeyOfId(disk->GetId());
  // The optional fields are pointers in the generated types, so the values need locals that
  // outlive the request.
  int controllerKey = static_cast<VixDiskImpl&>(*disk).GetControllerKey();
  int unit = unitNumber;
  removed.controllerKey = &controllerKey;
  removed.unitNumber = &unit;
  removed.capacityInKB = disk->GetCapacityKB();
  auto operation = ns1__VirtualDeviceConfigSpecOperation__remove;
  auto destroy = ns1__VirtualDeviceConfigSpecFileOperation__destroy;
  ns1__VirtualDeviceConfigSpec change;
  change.operation = &operation;
  // With no file operation, the host detaches the disk and leaves its file on the datastore;
  // destroy deletes the file too.
  if (!keepFile) change.fileOperation = &destroy;
  change.device = &removed;
  ns1__VirtualMachineConfigSpec spec;
  spec.deviceChange.push_back(&change);

  const std::string task = (keepFile ? "Remove" : "Detach") + Common::WideToNarrow(name) + "HardDisk";
  MachineDiskAccess(machine).ReconfigureDisks(
      spec, task,
      CallError(COMMON_ERROR_LOCATION, kRemoveHardDiskErrorCode, Common::Msg::VsphereRemoveHardDiskFailed));
}

void ModifyHardDisk(VixVirtualMachineImpl& machine, ControllerType busType, std::int32_t busNumber,
                    std::int32_t unitNumber, const std::uint64_t* capacityKB, const std::int64_t* ioLimit,
                    const StorageIOShares* shares) {
  // One access object serves both the lookup and the request, since the record found below belongs
  // to its device list.
  MachineDiskAccess access(machine);
  ns1__VirtualDisk* disk = FindDiskRecord(access.DeviceList(), busType, busNumber, unitNumber);
  if (disk == nullptr) throw Common::Error(COMMON_ERROR_LOCATION, kModifyHardDiskErrorCode, nullptr);

  // What the edit points to beyond the host's own record lives here.
  LONG64 bytes = 0;
  ns1__StorageIOAllocationInfo newAllocation;
  LONG64 limit = 0;
  ns1__SharesInfo newShares;
  if (capacityKB != nullptr) {
    disk->capacityInKB = static_cast<LONG64>(*capacityKB);
    // The size in bytes is set only if the host's record already has one, so that both sizes
    // agree: 2048 KB becomes 2097152 bytes.
    if (disk->capacityInBytes != nullptr) {
      bytes = static_cast<LONG64>(*capacityKB * 1024);
      disk->capacityInBytes = &bytes;
    }
  }
  if (ioLimit != nullptr || shares != nullptr) {
    // Starting from the host's allocation, when there is one, keeps the part the caller did not
    // pass: a new limit alone leaves the shares as they were.
    ns1__StorageIOAllocationInfo* allocation =
        disk->storageIOAllocation != nullptr ? disk->storageIOAllocation : &newAllocation;
    if (ioLimit != nullptr) {
      limit = *ioLimit;
      allocation->limit = &limit;
    }
    if (shares != nullptr) {
      // An allocation without shares gets the local record first, as the two assignments below
      // write through the pointer.
      if (allocation->shares == nullptr) allocation->shares = &newShares;
      allocation->shares->shares = shares->Shares;
      allocation->shares->level = ToNativeSharesLevel(shares->Level);
    }
    // This attaches the local allocation when the host's record had none; otherwise it stores the
    // same pointer again.
    disk->storageIOAllocation = allocation;
  }

  auto operation = ns1__VirtualDeviceConfigSpecOperation__edit;
  ns1__VirtualDeviceConfigSpec change;
  change.operation = &operation;
  change.device = disk;
  ns1__VirtualMachineConfigSpec spec;
  spec.deviceChange.push_back(&change);
  access.ReconfigureDisks(spec, "ResizeScsiHardDisk", CreateHardDiskRefused());
}

void SetBootableDisk(VixVirtualMachineImpl& machine, std::int32_t deviceKey) {
  const std::string line = "Set bootable disk with device key:'" + std::to_string(deviceKey) + "'";
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, line);

  ns1__VirtualMachineBootOptionsBootableDiskDevice disk;
  disk.deviceKey = deviceKey;
  ns1__VirtualMachineBootOptions options;
  // The boot order gets this single entry, and it is the only boot option filled in here.
  options.bootOrder.push_back(&disk);
  ns1__VirtualMachineConfigSpec spec;
  spec.bootOptions = &options;
  // The machine's name is passed as a callable that holds the machine by reference, so the machine
  // must outlive the error's use of it.
  MachineDiskAccess(machine).Reconfigure(spec, "SetBootableDisk",
                                         CallError(COMMON_ERROR_LOCATION, kVMSettingErrorCode,
                                                   Common::Msg::VsphereSetBootOptionsFailed,
                                                   [&machine] { return machine.GetName(); }));
}

}  // namespace VirtualWareRaw
