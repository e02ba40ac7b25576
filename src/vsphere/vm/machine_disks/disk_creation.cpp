// New empty disks and the places and paths of disk files.

#include "vsphere/vm/machine_disks/disk_creation.h"

#include "core/error/safe_assert.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/device_specs/disk_adders.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/vm/disk_file_name.h"
#include "vsphere/vm/machine_disks/disk_lookup.h"
#include "vsphere/vm/machine_disks/disk_work_text.h"
#include "vsphere/vm/machine_disks/machine_disk_access.h"
#include "vsphere/vm/templates/not_implemented.h"
#include "vsphere/vocabulary/kind_names.h"

namespace VirtualWareRaw {
namespace {

using AdderMaker = std::shared_ptr<VixAddDeviceSpec> (*)(const DeviceList&, const VixAddDeviceSpec::HDD&);

// What differs between the bus types when a disk is added; with it, Add needs only one path for
// all four.
struct NewDiskBus {
  AdderMaker makeDisk;
  const char* taskName;
};

// Also serves as the check for supported bus types, since any type not listed throws.
NewDiskBus NewDiskBusOf(ControllerType busType) {
  switch (busType) {
    case ControllerType::IDE:
      return {&MakeIdeHDDAdder, "CreateIdeHardDisk"};
    case ControllerType::SCSI:
      return {&MakeScsiHDDAdder, "CreateScsiHardDisk"};
    case ControllerType::SATA:
      return {&MakeSataHDDAdder, "CreateSataHardDisk"};
    case ControllerType::NVME:
      return {&MakeNvmeHDDAdder, "CreateNvmeHardDisk"};
    default:
      throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
}

// The bus's controller adder, which adds one only when the bus lacks it; a
// SCSI bus is left alone without a model. Null when there is none to ask.
std::shared_ptr<VixAddDeviceSpec> ControllerAdderFor(ControllerType busType, const DeviceList& devices,
                                                     std::int32_t busNumber, const ScsiControllerType* scsiModel) {
  // IDE falls to the default, so no controller is ever added for it. A null result differs from an
  // adder that finds its controller present: the first is not put into the request, the second is
  // but contributes no change.
  switch (busType) {
    case ControllerType::SCSI:
      return scsiModel != nullptr ? MakeSCSIOptionalAdder(devices, {*scsiModel, busNumber}) : nullptr;
    case ControllerType::SATA:
      return MakeSATAOptionalAdder(devices, busNumber);
    case ControllerType::NVME:
      return MakeNVMEOptionalAdder(devices, busNumber);
    default:
      return nullptr;
  }
}

}  // namespace

// Passes Add only a datastore, so the host chooses the file name, then finds the disk at its place
// to learn that name and return it. The diskName argument goes into the trace text and not into
// the request.
std::string DiskCreation::Create(ControllerType busType, std::int64_t capacityKB, std::int32_t busNumber,
                                 std::int32_t unitNumber, const std::wstring& diskName,
                                 const std::string& datastoreName, std::int32_t provisioning,
                                 const ScsiControllerType* scsiModel) {
  // Called only for its throw: an unsupported bus type is refused before the trace reports a
  // creation. Add fetches the result again for its own use.
  NewDiskBusOf(busType);
  if (busType == ControllerType::SCSI) SAFE_ASSERT(machine_.GetSupp() && capacityKB != 0 && "Supp && size != 0");
  const std::wstring busName = ControllerTypeToString(busType);
  TraceDiskStep(Common::SubstitutePlaceholders(
      Common::GetLocalizedString(Common::Msg::VsphereCreatingHardDisk),
      {std::to_wstring(capacityKB), busName, std::to_wstring(busNumber), std::to_wstring(unitNumber), diskName}));
  Add(busType, capacityKB, busNumber, unitNumber, DiskDatastorePath(datastoreName), provisioning, scsiModel);

  // Must follow Add, because the name chosen by the host can be read only once the disk exists.
  const auto disks = machine_.GetHardDisks();
  if (const std::unique_ptr<VixDisk> disk = FindHardDisk(*disks, busType, busNumber, unitNumber))
    return disk->GetFileName();
  // Add has already succeeded at this point, so this error does not mean that no disk was created,
  // only that none was found at the requested place.
  throw DiskWorkError(COMMON_ERROR_LOCATION, kDiskLocationErrorCode, Common::Msg::VsphereDiskNotFoundAt, busName,
                      busNumber, unitNumber);
}

void DiskCreation::Add(ControllerType busType, std::int64_t capacityKB, std::int32_t busNumber, std::int32_t unitNumber,
                       const std::string& filePath, std::int32_t provisioning, const ScsiControllerType* scsiModel) {
  const NewDiskBus bus = NewDiskBusOf(busType);
  MachineDiskAccess access(machine_);
  std::unique_ptr<VixVMConfigSpec> config = CreateVixVMConfigSpec();
  const DeviceList& devices = access.Devices();
  // Controller and disk travel in one config, so a single reconfiguration covers both.
  if (auto controller = ControllerAdderFor(busType, devices, busNumber, scsiModel)) config->AddDevice(controller);
  // Has to be asked before the disk goes in, since the disk is itself a device change. For SATA
  // bus 0 with its controller present, the adder contributes nothing, this stays false and the
  // kept controllers remain valid.
  const bool addsController = HasDeviceChanges(*config);
  config->AddDevice(bus.makeDisk(devices, {capacityKB, busNumber, unitNumber, filePath, provisioning}));

  access.ReconfigureDisks(*config, bus.taskName, CreateHardDiskRefused());
  // Kept controllers would miss the new one.
  if (addsController) access.ControllersStale() = true;
  // Comes after the request so that the refresh can take in the new disk; a refusal that throws
  // skips it.
  machine_.RefreshStorageInfo();
}

// A bare datastore ("[ds1]") lets the host name the new file.
std::string DiskCreation::DiskDatastorePath(const std::string& datastoreName) {
  // A given name wins, so "ds1" becomes "[ds1]". An empty one falls back to the first datastore
  // the machine lists, or to an empty name when it lists none.
  if (!datastoreName.empty()) return MakeDatastorePath(datastoreName);
  const std::vector<std::string> names = machine_.GetDatastoreNames();
  return MakeDatastorePath(names.empty() ? std::string() : names.front());
}

// Directory type 1 is the snapshot directory. The whole path given is flattened into one file
// name, separators included: "[ds1] vm/base.vmdk" becomes "_ds1__vm_base.vmdk", so short paths
// that differ only in their folder, such as "a/base.vmdk" and "b/base.vmdk", still give different
// names.
std::string DiskCreation::DiskFilePath(const std::string& fileName) {
  return machine_.GetDirectory(1) + "/" + MakeDiskFileName(fileName);
}

}  // namespace VirtualWareRaw
