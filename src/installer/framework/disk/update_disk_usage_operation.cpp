/*
 * Runs the disk usage update of the installer logic as one operation; usage management is fetched
 * at execution, and a null one raises an internal error.
 */
#include "installer/framework/disk/update_disk_usage_operation.h"

#include "installer/framework/disk/disk_usage_management.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

void UpdateDiskUsageOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  const DiskUsageManagementPtr usage = logic_->GetDiskUsageManagement();
  if (!usage) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  usage->Update();
}

}  // namespace OrvaInstaller
