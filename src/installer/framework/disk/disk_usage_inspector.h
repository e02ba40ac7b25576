#pragma once

// Reports a lack of disk space as an error issue, but only for an upgrade:
// a new installation checks its space on the disk-space page instead.

#include <memory>

#include "installer/domain/experts/product_expert.h"
#include "installer/domain/inspection/inspector.h"
#include "installer/framework/disk/disk_usage_management.h"

namespace EnterpriseInstaller {

class DiskUsageInspector : public Inspector {
 public:
  DiskUsageInspector(std::shared_ptr<OrvaInstaller::DiskUsageManagement> management, ProductExpertPtr productExpert);

  // One error with the first two drives that carry a requirement, or nothing.
  void Examine(MessageConsumer& consumer) override;

 private:
  std::shared_ptr<OrvaInstaller::DiskUsageManagement> management_;
  ProductExpertPtr productExpert_;
};

}  // namespace EnterpriseInstaller
