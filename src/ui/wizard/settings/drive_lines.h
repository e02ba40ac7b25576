#pragma once
#include <string>
#include <vector>

#include "installer/framework/disk/drive_usage.h"

// The texts the installation folder page and the summary's path block show
// for the drives the installation needs space on: for each of the first two
// such drives (in letter order) what it must have free and, on the page, what
// it has. Drives that need nothing are left out.
namespace OrvaInstaller {

struct DriveLines {
  std::wstring requirement;
  std::wstring available;
};

// The drives the wizard names: those that need space, in letter order, the
// first two.
std::vector<DriveUsage> ShownDrives(const std::vector<DriveUsage>& drives);

// What the drive must have free for the installation to run, as a size text:
// what it writes there and the installation files it keeps there meanwhile,
// the figure the space check weighs.
std::wstring FreeSpaceNeededText(const DriveUsage& drive);

std::vector<DriveLines> MakeDriveLines(const std::vector<DriveUsage>& drives);

}  // namespace OrvaInstaller
