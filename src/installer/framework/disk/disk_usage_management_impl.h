#pragma once

// The disk usage of the local machine, for the target folder of the product
// settings.

#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/disk/space_usage_service.h"
#include "installer/framework/settings/product_settings.h"

namespace OrvaInstaller {

class DiskUsageManagementImpl : public DiskUsageManagement {
 public:
  DiskUsageManagementImpl(EnterpriseInstaller::SpaceUsageServicePtr service,
                          std::shared_ptr<ProductSettings> productSettings);

  // A failure of the computation leaves the figures and the verdict as they
  // were, except a drive whose difference overflows: the figures stay, the
  // verdict becomes false, and the error is raised.
  void Update() override;
  // False until the first Update.
  bool HasEnoughSpace() const override { return enoughSpace_; }
  // The drives with a requirement; a drive that holds only the temporary
  // folder counts in the verdict but is not listed.
  std::vector<DriveUsage> GetDrivesUsage() const override;

 private:
  EnterpriseInstaller::SpaceUsageServicePtr service_;
  std::shared_ptr<ProductSettings> productSettings_;
  EnterpriseInstaller::DiskUsageMap usage_;
  bool enoughSpace_ = false;
};

}  // namespace OrvaInstaller
