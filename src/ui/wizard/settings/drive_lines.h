#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "installer/framework/disk/drive_usage.h"

// The texts the installation folder page shows for the drives the
// installation needs space on: for each of the first two such drives (in
// letter order) what it must have free while the installation runs, what
// stays after it when that is less, and what the drive has. The summary's
// path block names the same drives. Drives that need nothing are left out.
namespace OrvaInstaller {

struct DriveLines {
  std::wstring requirement;
  std::wstring available;
};

// The drives the wizard names: those that need space, in letter order, the
// first two.
std::vector<DriveUsage> ShownDrives(const std::vector<DriveUsage>& drives);

// A byte count of a drive as a size text.
std::wstring DriveSizeText(std::uint64_t bytes);

std::vector<DriveLines> MakeDriveLines(const std::vector<DriveUsage>& drives);

}  // namespace OrvaInstaller
