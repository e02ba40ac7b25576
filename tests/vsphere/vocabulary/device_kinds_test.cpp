// Device ids and the kinds of disk controllers.

#include "vsphere/vocabulary/device_kinds.h"

#include <gtest/gtest.h>

#include <utility>

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

TEST(DeviceKindsTest, PathsAndControllerKinds) {
  // The id is written as an unsigned 32-bit number, so -1 becomes 4294967296 - 1 = 4294967295 and
  // no minus sign reaches the path.
  EXPECT_EQ(MakeDevicePath(4000), "config.hardware.device[4000]");
  EXPECT_EQ(MakeDevicePath(-1), "config.hardware.device[4294967295]");
  const std::pair<int, ControllerType> cases[] = {
      {0, ControllerType::Unknown}, {1, ControllerType::SCSI}, {4, ControllerType::SCSI}, {5, ControllerType::IDE},
      {6, ControllerType::SATA},    {7, ControllerType::NVME}, {8, ControllerType::SCSI}, {11, ControllerType::SCSI},
      {12, ControllerType::Unknown}, {-3, ControllerType::Unknown},
  };
  // One expected kind serves both checks: a model must count as SCSI exactly when its kind is
  // SCSI, so 5 (IDE), 7 (NVME) and 12 (Unknown) must all give false.
  for (const auto& [model, kind] : cases) {
    EXPECT_EQ(ToControllerType(static_cast<ScsiControllerType>(model)), kind) << model;
    EXPECT_EQ(IsScsiModel(static_cast<ScsiControllerType>(model)), kind == ControllerType::SCSI) << model;
  }
}

}  // namespace
}  // namespace VsphereTest
