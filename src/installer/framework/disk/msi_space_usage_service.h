#pragma once

// The space the selected features of the MSI packages need on each fixed
// drive, with the installation files: in the installation folder when the
// selection keeps them there, and in the temporary folder always.

#include <memory>

#include "installer/domain/experts/installation_mode_service.h"
#include "installer/domain/files/installation_files.h"
#include "installer/domain/specification/specification.h"
#include "installer/framework/disk/drive_measure.h"
#include "installer/framework/disk/space_usage_service.h"
#include "installer/framework/folder/folder_handler.h"
#include "msi/package/package_repository.h"

namespace EnterpriseInstaller {

// The drives of the folder properties for a target folder.
using FolderDrivesSource = std::function<FolderDrives(const std::wstring& targetFolder)>;

// Those of the process's folder handler.
FolderDrivesSource ProcessFolderDrives();

class MsiSpaceUsageService : public SpaceUsageService {
 public:
  // The mode service may be null. The drive space and the folder drives are
  // the machine's unless given.
  MsiSpaceUsageService(std::shared_ptr<InstallationFiles> files, std::shared_ptr<Msi::PackageRepository> repository,
                       SpecificationPtr specification, std::shared_ptr<InstallationModeService> modeService,
                       DriveSpaceQuery driveSpace = SystemDriveSpace(),
                       FolderDrivesSource folderDrives = ProcessFolderDrives());

  // Without a selected feature the map is empty and nothing else is asked.
  // Failures of the folder handler, the repository, the file resolution and
  // the opening of an installation file are raised.
  DiskUsageMap GetUsage(const std::wstring& targetFolder) override;

 private:
  std::uint64_t InstallationFilesBytes();

  std::shared_ptr<InstallationFiles> files_;
  std::shared_ptr<Msi::PackageRepository> repository_;
  SpecificationPtr specification_;
  std::shared_ptr<InstallationModeService> modeService_;
  DriveSpaceQuery driveSpace_;
  FolderDrivesSource folderDrives_;
};

}  // namespace EnterpriseInstaller
