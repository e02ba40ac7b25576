/*
 * Each change builds a config spec and hands it to MachineDiskAccess together with the error for a
 * refusal. Removal finds its disk in the list from GetHardDisks, a modification leaves the search
 * to MakeDiskEdit over the device list, and the boot order takes a device key the caller already
 * has. When either search finds no disk, an error is thrown and nothing is sent.
 */
#include "vsphere/vm/machine_disks/disk_changes.h"

#include <string>

#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/config_specs/setting_changes.h"
#include "vsphere/conversion/device_specs/device_changes.h"
#include "vsphere/vm/machine_disks/disk_lookup.h"
#include "vsphere/vm/machine_disks/disk_work_text.h"
#include "vsphere/vm/machine_disks/machine_disk_access.h"
#include "vsphere/vocabulary/kind_names.h"

namespace VirtualWareRaw {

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

  // The keys and capacity come from the disk just found, as the caller knows only its place. The
  // cast relies on GetHardDisks handing out VixDiskImpl objects; with another VixDisk
  // implementation it would be undefined behaviour.
  const std::unique_ptr<VixVMConfigSpec> removal =
      MakeDiskRemoval({.key = DeviceKeyOfId(disk->GetId()),
                       .controllerKey = static_cast<VixDiskImpl&>(*disk).GetControllerKey(),
                       .unitNumber = unitNumber,
                       .capacityKB = disk->GetCapacityKB(),
                       .destroyFile = !keepFile});

  const std::string task = (keepFile ? "Remove" : "Detach") + Common::WideToNarrow(name) + "HardDisk";
  MachineDiskAccess(machine).ReconfigureDisks(
      *removal, task,
      CallError(COMMON_ERROR_LOCATION, kRemoveHardDiskErrorCode, Common::Msg::VsphereRemoveHardDiskFailed));
}

void ModifyHardDisk(VixVirtualMachineImpl& machine, ControllerType busType, std::int32_t busNumber,
                    std::int32_t unitNumber, const std::uint64_t* capacityKB, const std::int64_t* ioLimit,
                    const StorageIOShares* shares) {
  MachineDiskAccess access(machine);
  // A null pointer leaves that value as the host reported it: capacityKB of 2097152 with the other
  // two null asks for 2 GiB and keeps the I/O limit and shares.
  const std::unique_ptr<VixVMConfigSpec> edit =
      MakeDiskEdit(access.Devices(), busType, busNumber, unitNumber, capacityKB, ioLimit, shares);
  if (!edit) throw Common::Error(COMMON_ERROR_LOCATION, kModifyHardDiskErrorCode, nullptr);
  access.ReconfigureDisks(*edit, "ResizeScsiHardDisk", CreateHardDiskRefused());
}

void SetBootableDisk(VixVirtualMachineImpl& machine, std::int32_t deviceKey) {
  const std::string line = "Set bootable disk with device key:'" + std::to_string(deviceKey) + "'";
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, line);

  // The name is passed as a callable, so GetName is not run just to build this argument. It
  // captures the machine by reference and must not be kept beyond the machine's life.
  MachineDiskAccess(machine).Reconfigure(*MakeSettingChange({.bootDiskKey = deviceKey}), "SetBootableDisk",
                                         CallError(COMMON_ERROR_LOCATION, kVMSettingErrorCode,
                                                   Common::Msg::VsphereSetBootOptionsFailed,
                                                   [&machine] { return machine.GetName(); }));
}

}  // namespace VirtualWareRaw
