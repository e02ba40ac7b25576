#pragma once

// The figures of every fixed drive of the machine's drive map for a planned
// installation: what its files cost per drive, and where the installation
// files go.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "installer/framework/disk/disk_usage_info.h"

namespace EnterpriseInstaller {

// The size and the free bytes available to the caller of a drive root
// ("C:"); false when they cannot be read.
using DriveSpaceQuery =
    std::function<bool(const std::wstring& root, std::uint64_t& totalBytes, std::uint64_t& freeBytes)>;

// The volume facts of the machine.
DriveSpaceQuery SystemDriveSpace();

// Files of the packages are placed on other drives than the installation
// folder (system and shared folders) with a margin for what the packages
// write there beyond their files.
inline constexpr std::uint64_t kOtherDriveMargin = 314572800;  // 300 MiB

struct UsagePlan {
  // File bytes of the selected features per drive letter.
  std::map<wchar_t, std::uint64_t> costs;
  // Total size of the installation files the installation needs.
  std::uint64_t installationFilesBytes = 0;
  // Whether the installation files are kept in the installation folder.
  bool needsInstallationFiles = false;
  // 0 when unknown.
  wchar_t installDrive = 0;
  wchar_t tempDrive = 0;
};

// One entry per fixed drive whose space can be read; other drives are left
// out, so their costs count nowhere.
DiskUsageMap MeasureDrives(const UsagePlan& plan, const DriveSpaceQuery& space);

// The upper-cased first character of a path; 0 for an empty one.
wchar_t DriveLetterOf(const std::wstring& path);

// The drive of the temporary folder; 0 when it cannot be read.
wchar_t TempDriveLetter();

}  // namespace EnterpriseInstaller
