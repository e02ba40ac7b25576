#pragma once

// The last computed disk usage of the installation and whether every drive
// has room for it. Figures change only on Update; callers update after a
// change of the selection or of the target folder, before they read.

#include <memory>
#include <vector>

#include "installer/framework/disk/drive_usage.h"

namespace OrvaInstaller {

class DiskUsageManagement {
 public:
  DiskUsageManagement() = default;
  DiskUsageManagement(const DiskUsageManagement&) = delete;
  DiskUsageManagement& operator=(const DiskUsageManagement&) = delete;
  virtual ~DiskUsageManagement() = default;

  virtual void Update() = 0;
  virtual bool HasEnoughSpace() const = 0;
  // The drives the installation writes to, in letter order.
  virtual std::vector<DriveUsage> GetDrivesUsage() const = 0;
};

using DiskUsageManagementPtr = std::shared_ptr<DiskUsageManagement>;

// Transform generation: the target machine is unknown, so there is never a
// shortage to report.
class DiskUsageManagementMst : public DiskUsageManagement {
 public:
  void Update() override {}
  bool HasEnoughSpace() const override { return true; }
  std::vector<DriveUsage> GetDrivesUsage() const override { return {}; }
};

}  // namespace OrvaInstaller
