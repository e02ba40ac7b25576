#pragma once

// A disk of an existing machine as one read of its device list describes
// it: place, capacity, backing file and its parents, disk mode and
// provisioning. The bus number and the controller are the machine's to set
// from the same read; a copy owns its own controller and allocation and
// shares the disk areas of the listing, which answer the questions about
// the disk's contents.

#include <memory>
#include <string>
#include <vector>

#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/vm/devices/disk_controller.h"
#include "vsphere/vm/devices/storage_io_allocation.h"
#include "vsphere/vm/devices/vix_disk.h"

namespace VirtualWareRaw {

class VixDiskImpl final : public VixDisk, public Cloner<VixDiskImpl> {
 public:
  // A backing of no known disk type is logged, and its used areas are
  // refused (0x53014C).
  // Without disk areas (a disk only described) the contents are not asked:
  // those slots raise 0x530062.
  explicit VixDiskImpl(const DiskRecord& disk, std::shared_ptr<VixDiskAreas> areas = {});
  VixDiskImpl(const VixDiskImpl& other);
  VixDiskImpl& operator=(const VixDiskImpl& other);
  VixDiskImpl(VixDiskImpl&&) = default;
  VixDiskImpl& operator=(VixDiskImpl&&) = default;

  std::unique_ptr<VixDiskImpl> Clone() override { return std::make_unique<VixDiskImpl>(*this); }

  const std::string& GetId() override { return id_; }
  std::string GetUuid() override { return uuid_; }
  std::string GetFileName() override { return fileChain_.empty() ? std::string() : fileChain_.front(); }
  std::int32_t GetBusNumber() override { return busNumber_; }
  std::int32_t GetUnitNumber() override { return unitNumber_; }
  std::int64_t GetCapacityKB() override { return capacityKB_; }
  std::int32_t GetProvisioning() override { return provisioning_; }
  // Nonpersistent or of an unknown mode.
  bool IsNonPersistent() override;
  VixDiskController* GetController() override { return controller_.get(); }
  VirtualDiskMode GetDiskMode() override { return diskMode_; }
  bool IsRawDiskMapping() override { return rawDiskMapping_; }
  std::string GetParentFileName() override { return fileChain_.size() < 2 ? std::string() : fileChain_[1]; }
  std::vector<std::string> GetFileChain() override { return fileChain_; }
  std::vector<ChangedArea> QueryChangedAreas(const std::string& changeId) override;
  // Each file of the chain, own file first, under a lease of its own; the
  // holder gets one composite of them all. 0x53014C for a backing of no
  // known type; any error of the areas drops the leases taken so far.
  DiskLayout QueryUsedAreas(std::unique_ptr<VixLeaseHolder>& holder) override;
  std::string GetChangeId() override;
  StorageIOAllocation* GetStorageIOAllocation() override { return storageIO_.get(); }

  std::int32_t GetControllerKey() const { return controllerKey_; }
  bool HasUnknownBacking() const { return unknownBacking_; }
  // The controller whose key is the disk's controller key.
  void SetController(VixDiskControllerImpl& controller);

 private:
  // 0x530062 when the disk was made without areas.
  VixDiskAreas& Areas();

  std::string id_;
  std::string uuid_;
  std::int32_t busNumber_ = 0;
  std::int32_t unitNumber_ = 0;
  std::int32_t key_ = 0;
  std::int32_t controllerKey_ = 0;
  std::int64_t capacityKB_ = 0;
  std::unique_ptr<VixDiskControllerImpl> controller_;
  VirtualDiskMode diskMode_ = VirtualDiskMode::Other;
  bool rawDiskMapping_ = false;
  std::vector<std::string> fileChain_;
  std::int32_t provisioning_ = 0;
  std::unique_ptr<StorageIOAllocationImpl> storageIO_;
  std::shared_ptr<VixDiskAreas> areas_;
  bool unknownBacking_ = false;
};

}  // namespace VirtualWareRaw
