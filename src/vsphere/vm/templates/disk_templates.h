#pragma once

// The disks and disk controllers of a machine to be created, answering the
// disk and controller interfaces from the template's records. Value objects:
// nothing here talks to the server. Controller templates of one model have
// the same id (the model's number), as nothing on the server names them yet.

#include <memory>
#include <string>

#include "vsphere/connection/objects_array_iterator.h"
#include "vsphere/conversion/device_specs/vix_add_device_spec.h"
#include "vsphere/vm/devices/vix_disk.h"

namespace VirtualWareRaw {

std::shared_ptr<VixDiskController> MakeSCSIControllerTemplate(ScsiControllerType type, std::int32_t busNumber);
std::shared_ptr<VixDiskController> MakeSATAControllerTemplate(std::int32_t busNumber);
std::shared_ptr<VixDiskController> MakeNVMEControllerTemplate(std::int32_t busNumber);

class VixDiskTemplate final : public VixDisk, public Cloner<VixDisk> {
 public:
  // The kind names the location ("SCSI0:1"); the controller is null on IDE.
  VixDiskTemplate(const VixAddDeviceSpec::HDD& disk, ControllerType kind, std::shared_ptr<VixDiskController> controller);

  const std::string& GetId() override { return location_; }
  std::string GetUuid() override { return {}; }
  std::string GetFileName() override { return disk_.FileName; }
  std::int32_t GetBusNumber() override { return disk_.BusNumber; }
  std::int32_t GetUnitNumber() override { return disk_.UnitNumber; }
  std::int64_t GetCapacityKB() override { return disk_.CapacityKB; }
  std::int32_t GetProvisioning() override { return disk_.Provisioning; }
  // What callers of templates have always been told, whatever the mode says.
  bool IsNonPersistent() override { return true; }
  VixDiskController* GetController() override { return controller_.get(); }
  VirtualDiskMode GetDiskMode() override { return VirtualDiskMode::Persistent; }
  bool IsRawDiskMapping() override { return false; }
  std::string GetParentFileName() override { return {}; }
  std::vector<std::string> GetFileChain() override { return {}; }
  // 0x530062: a template has no contents to ask about yet.
  std::vector<ChangedArea> QueryChangedAreas(const std::string& changeId) override;
  DiskLayout QueryUsedAreas(std::unique_ptr<VixLeaseHolder>& holder) override;
  std::string GetChangeId() override;
  StorageIOAllocation* GetStorageIOAllocation() override { return nullptr; }
  std::unique_ptr<VixDisk> Clone() override { return std::make_unique<VixDiskTemplate>(*this); }

 private:
  VixAddDeviceSpec::HDD disk_;
  std::shared_ptr<VixDiskController> controller_;
  std::string location_;
};

using DiskTemplateIterator = ObjectsArrayIterator<VixDisk, VixDiskTemplate>;

}  // namespace VirtualWareRaw
