#include "installer/framework/disk/msi_space_usage_service.h"

namespace EnterpriseInstaller {

// Kept apart so that a service given its folder drives does not need the
// process's folder handler.
FolderDrivesSource ProcessFolderDrives() {
  return [](const std::wstring& targetFolder) { return GetFolderHandler()->GetDrives(targetFolder); };
}

}  // namespace EnterpriseInstaller
