#pragma once
#include <string>
#include <vector>

#include "installer/framework/disk/drive_usage.h"

// The texts the installation folder page shows for the drives the
// installation needs space on: for each of the first two such drives (in
// letter order) what it must have free and what it has. Drives that need
// nothing are left out.
namespace OrvaInstaller {

struct DriveLines {
  std::wstring requirement;
  std::wstring available;
};

std::vector<DriveLines> MakeDriveLines(const std::vector<DriveUsage>& drives);

}  // namespace OrvaInstaller
