/*
 * Turns per-drive usage figures into display texts: ShownDrives filters, sorts and cuts the list,
 * and MakeDriveLines formats two texts for each drive that is left.
 */
#include "ui/wizard/settings/drive_lines.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "ui/widgets/factory/format_size.h"

namespace OrvaInstaller {

namespace {

constexpr std::size_t kDriveLinesShown = 2;

}  // namespace

std::vector<DriveUsage> ShownDrives(const std::vector<DriveUsage>& drives) {
  std::vector<DriveUsage> needed;
  for (const DriveUsage& drive : drives) {
    if (drive.required > 0) needed.push_back(drive);
  }
  // Sorting has to come before the cut: with needs on E, D and C, the list becomes C, D, E and
  // then C, D; cutting first would keep E and D.
  std::sort(needed.begin(), needed.end(), [](const DriveUsage& a, const DriveUsage& b) { return a.drive < b.drive; });
  if (needed.size() > kDriveLinesShown) needed.resize(kDriveLinesShown);
  return needed;
}

std::wstring DriveSizeText(std::uint64_t bytes) { return WTLWidgets::FormatSize(static_cast<std::int64_t>(bytes)); }

std::vector<DriveLines> MakeDriveLines(const std::vector<DriveUsage>& drives) {
  std::vector<DriveLines> lines;
  for (const DriveUsage& drive : ShownDrives(drives)) {
    DriveLines made;
    // Equal figures give the short text with one size. When they differ, say 500 MB with temporary
    // files and 300 MB without, the longer text names 500 MB first and then 300 MB.
    made.requirement =
        drive.requiredWithTemp == drive.required
            ? Common::Format(Common::GetLocalizedString(Common::Msg::InstallPathDiskNeeds), drive.drive,
                             DriveSizeText(drive.requiredWithTemp))
            : Common::Format(Common::GetLocalizedString(Common::Msg::InstallPathDiskNeedsAfter), drive.drive,
                             DriveSizeText(drive.requiredWithTemp), DriveSizeText(drive.required));
    made.available = Common::Format(Common::GetLocalizedString(Common::Msg::InstallPathAvailable), drive.drive,
                                    DriveSizeText(drive.available));
    lines.push_back(made);
  }
  return lines;
}

}  // namespace OrvaInstaller
