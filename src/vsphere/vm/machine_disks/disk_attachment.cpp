// Existing disk files attached as new disks.

#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "vsphere/conversion/device_specs/device_changes.h"
#include "vsphere/conversion/device_specs/disk_adders.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/vocabulary/device_kinds.h"
#include "vsphere/vm/machine_disks/disk_controllers.h"
#include "vsphere/vm/machine_disks/disk_creation.h"
#include "vsphere/vm/machine_disks/disk_work_text.h"
#include "vsphere/vm/machine_disks/machine_disk_access.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"
#include "vsphere/vm/templates/not_implemented.h"

namespace VirtualWareRaw {
namespace {

// Temporary keys of the one request: the new controller and the disk on it.
constexpr std::int32_t kAttachedControllerKey = -200;
constexpr std::int32_t kAttachedDiskKey = -100;

bool AttachesClone(std::uint32_t mode) { return (mode & VixVirtualMachine::ATTACH_CLONE) != 0; }

// A new controller of the model for a bus that has none; SCSI models 1 to 4,
// SATA and NVMe only.
std::shared_ptr<VixAddDeviceSpec> NewAttachController(ScsiControllerType model, std::int32_t busNumber) {
  std::shared_ptr<VixAddDeviceSpec> controller = MakeAttachController(model, kAttachedControllerKey, busNumber);
  if (!controller) throw NotImplementedError(COMMON_ERROR_LOCATION);
  return controller;
}

const char* AttachTaskName(ScsiControllerType model) {
  if (model == ScsiControllerType::SATA) return "AttachSataHardDisk";
  if (model == ScsiControllerType::NVME) return "AttachNvmeHardDisk";
  return "AttachScsiHardDisk";
}

}  // namespace

void DiskCreation::Attach(ControllerType busType, const std::string& filePath, std::int64_t capacityKB,
                          std::int32_t busNumber, std::int32_t unitNumber, std::uint32_t mode,
                          const ScsiControllerType* controllerModel) {
  switch (busType) {
    case ControllerType::IDE:
      AttachOnIde(filePath, capacityKB, busNumber, unitNumber, mode);
      return;
    case ControllerType::SCSI:
    case ControllerType::SATA:
    case ControllerType::NVME:
      // Without a model there is no controller to look for or to add.
      if (!SAFE_ASSERT(controllerModel != nullptr && "controllerType != 0"))
        throw NotImplementedError(COMMON_ERROR_LOCATION);
      AttachOnControllerBus(filePath, capacityKB, busNumber, unitNumber, *controllerModel, mode);
      return;
    default:
      throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
}

// A clone names its new child in the snapshot folder and the file as parent.
VixAddDeviceSpec::AttachedHDD DiskCreation::AttachedDisk(const std::string& filePath, std::int64_t capacityKB,
                                                         std::int32_t busNumber, std::int32_t unitNumber,
                                                         std::uint32_t mode) {
  if (!AttachesClone(mode)) return {mode, capacityKB, busNumber, unitNumber, filePath};
  return {mode, capacityKB, busNumber, unitNumber, DiskFilePath(filePath), filePath};
}

void DiskCreation::AttachOnIde(const std::string& filePath, std::int64_t capacityKB, std::int32_t busNumber,
                               std::int32_t unitNumber, std::uint32_t mode) {
  MachineDiskAccess access(machine_);
  std::unique_ptr<VixVMConfigSpec> config = CreateVixVMConfigSpec();
  const DeviceList& devices = access.Devices();
  const VixAddDeviceSpec::AttachedHDD disk = AttachedDisk(filePath, capacityKB, busNumber, unitNumber, mode);
  config->AddDevice(MakeIDEDiskAttacher(devices, disk));
  access.ReconfigureDisks(*config, "AttachIdeHardDisk", CreateHardDiskRefused());
}

void DiskCreation::AttachOnControllerBus(const std::string& filePath, std::int64_t capacityKB, std::int32_t busNumber,
                                         std::int32_t unitNumber, ScsiControllerType model, std::uint32_t mode) {
  SAFE_ASSERT(machine_.GetSupp() && "Supp");
  TraceDiskStep(Common::Msg::VsphereAttachingHardDisk, Core::ConvertFromUtf8(filePath), busNumber, unitNumber);
  MachineDiskAccess access(machine_);

  std::int32_t controllerKey = kAttachedControllerKey;
  bool onExistingController = false;
  for (VixDiskControllerImpl& controller : DiskControllers(machine_).OfBusType(ToControllerType(model))) {
    if (controller.GetBusNumber() != busNumber) continue;
    if (controller.GetType() != model)
      throw DiskWorkError(COMMON_ERROR_LOCATION, kBusTypeErrorCode, Common::Msg::VsphereBusTypeDiffers,
                          static_cast<std::int32_t>(controller.GetType()));
    controllerKey = controller.GetKey();
    onExistingController = true;
    break;
  }

  std::unique_ptr<VixVMConfigSpec> config = CreateVixVMConfigSpec();
  if (!onExistingController) config->AddDevice(NewAttachController(model, busNumber));

  // The attacher builds the backing from the mode; the disk then takes this
  // request's keys, and a clone starts empty so the host sizes it from its parent.
  const VixAddDeviceSpec::AttachedHDD disk = AttachedDisk(filePath, capacityKB, busNumber, unitNumber, mode);
  config->AddDevice(MakeKeyedDiskAttacher(access.Devices(), disk, kAttachedDiskKey, controllerKey,
                                          AttachesClone(mode) ? 0 : capacityKB));

  access.ReconfigureDisks(*config, AttachTaskName(model), CreateHardDiskRefused());
  // Kept controllers would miss the new one.
  if (!onExistingController) access.ControllersStale() = true;
}

}  // namespace VirtualWareRaw
