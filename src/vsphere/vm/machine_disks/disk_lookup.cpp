/*
 * Finds a hard disk by comparing its bus type, bus number and unit number with the wanted place.
 * FindHardDisk walks disks the caller already holds, while GetHardDiskKey reads the devices afresh
 * and answers with a key. That second path must hand the disks their controllers before comparing,
 * because both the bus type and the bus number come from the controller.
 */
#include "vsphere/vm/machine_disks/disk_lookup.h"

#include <cstdlib>

#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/vocabulary/device_kinds.h"
#include "vsphere/vm/machine_disks/disk_work_text.h"
#include "vsphere/vm/machine_disks/machine_disk_access.h"
#include "vsphere/vocabulary/kind_names.h"

namespace VirtualWareRaw {
namespace {

bool IsAtPlace(VixDisk& disk, ControllerType withoutController, ControllerType busType, std::int32_t busNumber,
               std::int32_t unitNumber) {
  return BusTypeOfDisk(disk, withoutController) == busType && disk.GetBusNumber() == busNumber &&
         disk.GetUnitNumber() == unitNumber;
}

}  // namespace

ControllerType BusTypeOfDisk(VixDisk& disk, ControllerType withoutController) {
  VixDiskController* controller = disk.GetController();
  return controller != nullptr ? ToControllerType(controller->GetType()) : withoutController;
}

// Ids are written with the key as an unsigned number.
std::int32_t DeviceKeyOfId(const std::string& id) {
  const std::size_t open = id.find('[');
  if (open == std::string::npos) return 0;
  // For "config.hardware.device[4000]" parsing starts after the bracket and stops at the closing
  // one, giving 4000. A negative key survives the round trip too: 4294967295 becomes -1 through
  // the two casts.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::strtoul(id.c_str() + open + 1, nullptr, 10)));
}

std::unique_ptr<VixDisk> FindHardDisk(Iterator<VixDisk>& disks, ControllerType busType, std::int32_t busNumber,
                                      std::int32_t unitNumber) {
  // Disks that do not match are destroyed as the loop moves on; the match leaves with its
  // ownership.
  for (std::unique_ptr<VixDisk> disk; disks.Next(disk);)
    if (IsAtPlace(*disk, ControllerType::Unknown, busType, busNumber, unitNumber)) return disk;
  return nullptr;
}

std::int32_t GetHardDiskKey(VixVirtualMachineImpl& machine, ControllerType busType, std::int32_t busNumber,
                            std::int32_t unitNumber) {
  DeviceCollections read = MachineDiskAccess(machine).ReadHardware();
  GiveDisksTheirControllers(read);
  // A disk that got no controller still has bus number 0, so it is found as IDE 0 with its own
  // unit number.
  for (VixDiskImpl& disk : read.disks)
    if (IsAtPlace(disk, ControllerType::IDE, busType, busNumber, unitNumber)) return DeviceKeyOfId(disk.GetId());
  throw DiskWorkError(COMMON_ERROR_LOCATION, kVMSettingErrorCode, Common::Msg::VsphereHardDiskCannotBeFound,
                      ControllerTypeToString(busType), busNumber, unitNumber);
}

}  // namespace VirtualWareRaw
