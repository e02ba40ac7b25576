/*
 * Supplies the controller and disk objects a machine template hands out in answer to questions
 * about its recorded hardware. The Make functions wrap one controller record each, and SATA and
 * NVMe controllers share the SCSI class under a fixed type value. A disk template copies its
 * record, works out its location text once, and throws where an answer would need real disk
 * contents.
 */
#include "vsphere/vm/templates/disk_templates.h"

#include <sstream>

#include "core/strings/text_conversion.h"
#include "vsphere/vm/templates/not_implemented.h"
#include "vsphere/vocabulary/kind_names.h"

namespace VirtualWareRaw {
namespace {

class DiskControllerTemplate final : public VixDiskController {
 public:
  // The id is the type's number as text, so controllers of one model on buses 0 and 1 differ only
  // in GetBusNumber.
  DiskControllerTemplate(ScsiControllerType type, std::int32_t busNumber)
      : type_(type), busNumber_(busNumber), id_(std::to_string(static_cast<std::int32_t>(type))) {}

  std::string GetId() override { return id_; }
  ScsiControllerType GetType() override { return type_; }
  std::int32_t GetBusNumber() override { return busNumber_; }

 private:
  ScsiControllerType type_;
  std::int32_t busNumber_;
  std::string id_;
};

// Joins the kind's name, bus and unit: SCSI, bus 1, unit 3 gives "SCSI1:3". The disk's GetId
// returns this text.
std::string DiskLocationText(ControllerType kind, const VixAddDeviceSpec::HDD& disk) {
  std::ostringstream text;
  text << Common::WideToNarrow(ControllerTypeToString(kind)) << disk.BusNumber << ':' << disk.UnitNumber;
  return text.str();
}

}  // namespace

std::shared_ptr<VixDiskController> MakeSCSIControllerTemplate(ScsiControllerType type, std::int32_t busNumber) {
  return std::make_shared<DiskControllerTemplate>(type, busNumber);
}

std::shared_ptr<VixDiskController> MakeSATAControllerTemplate(std::int32_t busNumber) {
  return std::make_shared<DiskControllerTemplate>(ScsiControllerType::SATA, busNumber);
}

std::shared_ptr<VixDiskController> MakeNVMEControllerTemplate(std::int32_t busNumber) {
  return std::make_shared<DiskControllerTemplate>(ScsiControllerType::NVME, busNumber);
}

// Copies of a disk template share the controller object, which has no setters, so sharing it
// cannot change another copy.
VixDiskTemplate::VixDiskTemplate(const VixAddDeviceSpec::HDD& disk, ControllerType kind,
                                 std::shared_ptr<VixDiskController> controller)
    : disk_(disk), controller_(std::move(controller)), location_(DiskLocationText(kind, disk)) {}

std::vector<ChangedArea> VixDiskTemplate::QueryChangedAreas(const std::string&) {
  throw NotImplementedError(COMMON_ERROR_LOCATION);
}
DiskLayout VixDiskTemplate::QueryUsedAreas(std::unique_ptr<VixLeaseHolder>&) {
  throw NotImplementedError(COMMON_ERROR_LOCATION);
}
std::string VixDiskTemplate::GetChangeId() { throw NotImplementedError(COMMON_ERROR_LOCATION); }

}  // namespace VirtualWareRaw
