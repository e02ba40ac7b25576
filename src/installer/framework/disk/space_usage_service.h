#pragma once

// Computes the space the selected components need on every fixed drive.

#include <memory>
#include <string>

#include "installer/framework/disk/disk_usage_info.h"

namespace EnterpriseInstaller {

class SpaceUsageService {
 public:
  SpaceUsageService() = default;
  SpaceUsageService(const SpaceUsageService&) = delete;
  SpaceUsageService& operator=(const SpaceUsageService&) = delete;
  virtual ~SpaceUsageService() = default;

  // The figures of every fixed drive whose free space could be read, for an
  // installation into the target folder.
  virtual DiskUsageMap GetUsage(const std::wstring& targetFolder) = 0;
};

using SpaceUsageServicePtr = std::shared_ptr<SpaceUsageService>;

}  // namespace EnterpriseInstaller
