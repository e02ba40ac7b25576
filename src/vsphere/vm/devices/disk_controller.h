#pragma once

// A disk controller of a machine (IDE, SCSI of any model, SATA, NVMe) and
// the tests by which the machine picks controllers by kind.

#include "vsphere/vm/devices/device_interfaces.h"

namespace VirtualWareRaw {

class VixDiskControllerImpl final : public VixDiskController, public Cloner<VixDiskControllerImpl> {
 public:
  explicit VixDiskControllerImpl(const DiskControllerRecord& controller);

  std::string GetId() override { return id_; }
  ScsiControllerType GetType() override { return type_; }
  std::int32_t GetBusNumber() override { return busNumber_; }
  std::unique_ptr<VixDiskControllerImpl> Clone() override { return std::make_unique<VixDiskControllerImpl>(*this); }
  std::int32_t GetKey() const { return key_; }

 private:
  std::string id_;
  std::int32_t key_ = 0;
  ScsiControllerType type_ = ScsiControllerType::Unknown;
  std::int32_t busNumber_ = 0;
};

bool IsScsiController(VixDiskController& controller);
bool IsSataController(VixDiskController& controller);
bool IsNvmeController(VixDiskController& controller);

}  // namespace VirtualWareRaw
