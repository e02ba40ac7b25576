/*
 * Builds property paths from device keys and sorts controller models into kinds by their numbers.
 */
#include "vsphere/vocabulary/device_kinds.h"

namespace VirtualWareRaw {

std::string MakeDevicePath(std::int32_t key) {
  // The cast makes a negative key print as unsigned: -1 gives
  // "config.hardware.device[4294967295]".
  return "config.hardware.device[" + std::to_string(static_cast<std::uint32_t>(key)) + "]";
}

bool IsScsiModel(ScsiControllerType type) {
  const auto value = static_cast<std::int32_t>(type);
  // 5 to 7 are IDE, SATA and NVMe, which splits the SCSI models into two ranges.
  return (value >= 1 && value <= 4) || (value >= 8 && value <= 11);
}

ControllerType ToControllerType(ScsiControllerType type) {
  if (type == ScsiControllerType::IDE) return ControllerType::IDE;
  if (type == ScsiControllerType::SATA) return ControllerType::SATA;
  if (type == ScsiControllerType::NVME) return ControllerType::NVME;
  if (IsScsiModel(type)) return ControllerType::SCSI;
  return ControllerType::Unknown;
}

}  // namespace VirtualWareRaw
