/*
 * Keeps the figures and the verdict of the last computation for the product's target folder.
 * Update fetches new figures from the service and judges them, and the read methods then answer
 * from the stored state without computing again.
 */
#include "installer/framework/disk/disk_usage_management_impl.h"

#include <utility>

#include "core/installer/internal_error.h"

namespace OrvaInstaller {

DiskUsageManagementImpl::DiskUsageManagementImpl(EnterpriseInstaller::SpaceUsageServicePtr service,
                                                 std::shared_ptr<ProductSettings> productSettings)
    : service_(std::move(service)), productSettings_(std::move(productSettings)) {
  if (!service_ || !productSettings_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void DiskUsageManagementImpl::Update() {
  EnterpriseInstaller::DiskUsageMap usage = service_->GetUsage(productSettings_->GetTargetDir());
  bool enough = true;
  try {
    for (const auto& [letter, info] : usage) {
      // With 100 bytes free, 80 required and 30 temporary the difference is -10, so space is
      // short. The loop still goes on, since a later drive may raise the overflow error.
      if (info.GetDifferenceBytesWithTemp() < 0) enough = false;
    }
  } catch (const Common::Error&) {
    // Figures beyond any drive's size: the installation cannot fit.
    enoughSpace_ = false;
    throw;
  }
  // Stored after the loop, so an error raised above leaves the earlier figures in place.
  usage_ = std::move(usage);
  enoughSpace_ = enough;
}

std::vector<DriveUsage> DiskUsageManagementImpl::GetDrivesUsage() const {
  std::vector<DriveUsage> drives;
  for (const auto& [letter, info] : usage_) {
    if (info.requiredBytes == 0) continue;
    drives.push_back({std::wstring(1, letter), info.requiredBytes,
                      EnterpriseInstaller::SaturatingAdd(info.requiredBytes, info.tempBytes), info.freeBytes});
  }
  return drives;
}

}  // namespace OrvaInstaller
