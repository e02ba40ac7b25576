/*
 * Serves controller lists and id lookups from the list kept behind access_, and turns each change
 * into one config spec sent through Reconfigure. OfBusType is where the kept list is read again,
 * and only when the stale flag is set. ById and Remove search the list as it stands. The flag or
 * the list is touched only after Reconfigure returns, so a refusal that throws skips that update.
 */
#include "vsphere/vm/machine_disks/disk_controllers.h"

#include <algorithm>

#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/device_specs/device_changes.h"
#include "vsphere/conversion/device_specs/disk_adders.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/vm/machine_disks/disk_work_text.h"
#include "vsphere/vm/templates/not_implemented.h"

namespace VirtualWareRaw {
namespace {

// Only the buses whose controllers can be added are listed.
void RequireListedBusType(ControllerType busType) {
  // This must run before IsOfBusType, which takes whatever is neither SCSI nor SATA for NVMe:
  // without the check, a request for IDE would list the NVMe controllers.
  if (busType != ControllerType::SCSI && busType != ControllerType::SATA && busType != ControllerType::NVME)
    throw NotImplementedError(COMMON_ERROR_LOCATION);
}

bool IsOfBusType(VixDiskControllerImpl& controller, ControllerType busType) {
  if (busType == ControllerType::SCSI) return IsScsiController(controller);
  if (busType == ControllerType::SATA) return IsSataController(controller);
  return IsNvmeController(controller);
}

Common::Error ControllerNotFound(const Common::ErrorLocation& location, const std::string& id) {
  return DiskWorkError(location, kScsiAdapterNotFoundErrorCode, Common::Msg::VsphereScsiAdapterNotFound,
                       Utf8ToWide(id));
}

}  // namespace

std::vector<VixDiskControllerImpl> DiskControllers::OfBusType(ControllerType busType) {
  RequireListedBusType(busType);
  if (access_.ControllersStale()) {
    access_.CachedControllers() = access_.ReadHardware().diskControllers;
    // Cleared only after the read has succeeded, so when ReadHardware throws, the list stays stale
    // and the next call reads again.
    access_.ControllersStale() = false;
  }
  std::vector<VixDiskControllerImpl> found;
  for (VixDiskControllerImpl& controller : access_.CachedControllers())
    if (IsOfBusType(controller, busType)) found.push_back(controller);
  return found;
}

void DiskControllers::OfBusType(ControllerType busType, std::vector<std::shared_ptr<VixDiskController>>& out) {
  // The copies are gathered in a local first, so `out` keeps its old content when the listing or a
  // Clone throws.
  std::vector<std::shared_ptr<VixDiskController>> copies;
  for (VixDiskControllerImpl& controller : OfBusType(busType)) copies.push_back(controller.Clone());
  out = std::move(copies);
}

std::unique_ptr<VixDiskController> DiskControllers::ById(const std::string& id) {
  // The caller gets a clone, not a pointer into the kept list, because a later reread or erase
  // would leave such a pointer dangling.
  if (VixDiskControllerImpl* found = FindDeviceById(access_.CachedControllers(), id)) return found->Clone();
  throw ControllerNotFound(COMMON_ERROR_LOCATION, id);
}

void DiskControllers::CreateScsi(ScsiControllerType model, std::int32_t busNumber) {
  SAFE_ASSERT(access_.Machine().GetSupp() && "Supp");
  TraceDiskStep(Common::Msg::VsphereCreatingScsiController, static_cast<std::int32_t>(model), busNumber);
  std::unique_ptr<VixVMConfigSpec> config = CreateVixVMConfigSpec();
  config->AddDevice(MakeSCSIAdder(access_.Devices(), {model, busNumber}));
  access_.Reconfigure(
      *config, "CreateSCSIController",
      CallError(COMMON_ERROR_LOCATION, kCreateScsiAdapterErrorCode, Common::Msg::VsphereCreateScsiAdapterFailed));
  access_.ControllersStale() = true;
}

void DiskControllers::Remove(const std::string& id) {
  SAFE_ASSERT(access_.Machine().GetSupp() && "Supp");
  TraceDiskStep(Common::Msg::VsphereRemovingScsiController, Utf8ToWide(id));
  // An id that is not kept throws here, before any request is built.
  const std::unique_ptr<VixDiskController> controller = ById(id);

  // The host knows the removed device by its key alone.
  const std::unique_ptr<VixVMConfigSpec> removal = MakeControllerRemoval(
      static_cast<VixDiskControllerImpl&>(*controller).GetKey(), controller->GetBusNumber());
  access_.Reconfigure(*removal, "RemoveScsiController",
                      CallError(COMMON_ERROR_LOCATION, kRemoveScsiControllerErrorCode,
                                Common::Msg::VsphereRemoveScsiControllerFailed, kFaultText));

  // Reached only when the removal went through. The entry is searched again by id because ById
  // returned a clone, which says nothing about the position in the list. Erasing it keeps the list
  // usable without marking it stale, and an entry that is already gone is accepted.
  auto& kept = access_.CachedControllers();
  const auto at = std::find_if(kept.begin(), kept.end(), [&](VixDiskControllerImpl& c) { return c.GetId() == id; });
  if (at != kept.end()) kept.erase(at);
}

void DiskControllers::ChangeScsiModel(const std::string& id, ScsiControllerType model) {
  // The new controller takes the old one's key, so its disks stay on it.
  const std::unique_ptr<VixVMConfigSpec> change = MakeScsiModelChange(access_.Devices(), id, model);
  // The id is looked up among the machine's devices and not in the kept list, so a controller that
  // ById cannot find yet can still be changed.
  if (!change) throw ControllerNotFound(COMMON_ERROR_LOCATION, id);
  access_.Reconfigure(
      *change, "ChangeSCSIControllerType",
      CallError(COMMON_ERROR_LOCATION, kAddScsiControllerErrorCode, Common::Msg::VsphereAddScsiControllerFailed));
  // Kept controllers would go on reporting the old model.
  access_.ControllersStale() = true;
}

}  // namespace VirtualWareRaw
