#include "ui/wizard/settings/drive_lines.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "ui/widgets/factory/format_size.h"

namespace OrvaInstaller {

namespace {

constexpr std::size_t kShownDrives = 2;

std::wstring SizeText(std::uint64_t bytes) { return WTLWidgets::FormatSize(static_cast<std::int64_t>(bytes)); }

}  // namespace

std::vector<DriveLines> MakeDriveLines(const std::vector<DriveUsage>& drives) {
  std::vector<DriveUsage> needed;
  for (const DriveUsage& drive : drives) {
    if (drive.required > 0) needed.push_back(drive);
  }
  std::sort(needed.begin(), needed.end(),
            [](const DriveUsage& a, const DriveUsage& b) { return a.drive < b.drive; });
  std::vector<DriveLines> lines;
  for (std::size_t i = 0; i < needed.size() && i < kShownDrives; ++i) {
    const DriveUsage& drive = needed[i];
    DriveLines made;
    made.requirement =
        drive.requiredWithTemp == drive.required
            ? Common::Format(Common::GetLocalizedString(Common::Msg::InstallPathDiskNeeds), drive.drive,
                             SizeText(drive.requiredWithTemp))
            : Common::Format(Common::GetLocalizedString(Common::Msg::InstallPathDiskNeedsAfter), drive.drive,
                             SizeText(drive.requiredWithTemp), SizeText(drive.required));
    made.available = Common::Format(Common::GetLocalizedString(Common::Msg::InstallPathAvailable), drive.drive,
                                    SizeText(drive.available));
    lines.push_back(made);
  }
  return lines;
}

}  // namespace OrvaInstaller
