/*
 * Turns a usage plan into figures per fixed drive. MeasureDrives walks the drive map, asks the
 * given query for each fixed drive's space and combines the answer with the plan's costs; the two
 * letter helpers supply the plan's install and temp drives. Letters are compared as upper case, so
 * cost keys must be upper case too.
 */
#include "installer/framework/disk/drive_measure.h"

#include "platform/files/drive_map.h"
#include "platform/files/path_system.h"
#include "platform/files/volume.h"

namespace EnterpriseInstaller {

namespace {

std::uint64_t CostOf(const UsagePlan& plan, wchar_t letter) {
  const auto found = plan.costs.find(letter);
  return found == plan.costs.end() ? 0 : found->second;
}

}  // namespace

DriveSpaceQuery SystemDriveSpace() {
  return [](const std::wstring& root, std::uint64_t& totalBytes, std::uint64_t& freeBytes) {
    return Platform::GetDiskFreeSpaceExW(root.c_str(), &freeBytes, &totalBytes, nullptr);
  };
}

DiskUsageMap MeasureDrives(const UsagePlan& plan, const DriveSpaceQuery& space) {
  DiskUsageMap usage;
  wchar_t letter = L'A';
  // Bit 0 stands for A:, so a mask of binary 1100 yields C and D. The letter advances in the loop
  // header so that a continue cannot put it out of step with the mask.
  for (std::uint32_t mask = Platform::GetLogicalDrives(); mask != 0; mask >>= 1, ++letter) {
    if ((mask & 1) == 0) continue;
    const std::wstring root{letter, L':'};
    if (Platform::GetDriveTypeW(root.c_str()) != Platform::Win32::DRIVE_FIXED) continue;
    DiskUsageInfo info;
    if (!space(root, info.totalBytes, info.freeBytes)) continue;
    const std::uint64_t cost = CostOf(plan, letter);
    info.requiredBytes = cost;
    // Only drives other than the install drive get the margin, and only with a cost: 100 MiB on D:
    // becomes 400 MiB, 0 stays 0.
    if (letter == plan.installDrive) {
      if (plan.needsInstallationFiles) info.requiredBytes = SaturatingAdd(cost, plan.installationFilesBytes);
    } else if (cost != 0) {
      info.requiredBytes = SaturatingAdd(cost, kOtherDriveMargin);
    }
    if (letter == plan.tempDrive) info.tempBytes = plan.installationFilesBytes;
    usage[letter] = info;
  }
  return usage;
}

wchar_t DriveLetterOf(const std::wstring& path) {
  if (path.empty()) return 0;
  const wchar_t first = path.front();
  return first >= L'a' && first <= L'z' ? static_cast<wchar_t>(first - L'a' + L'A') : first;
}

wchar_t TempDriveLetter() {
  wchar_t buffer[260] = {};
  const std::uint32_t length = Platform::GetTempPathW(260, buffer);
  // A result of 260 or more is the size needed, which means the buffer was not filled.
  if (length == 0 || length >= 260) return 0;
  return DriveLetterOf(buffer);
}

}  // namespace EnterpriseInstaller
