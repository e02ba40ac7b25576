/*
 * Describes the target folder and its disk needs for the settings summary. Value and error both
 * rest on the disk usage's HasEnoughSpace, so drive lines and the error for too little space do
 * not appear together.
 */
#include "ui/wizard/settings/panels/installation_path_panel.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/settings/product_settings.h"
#include "ui/wizard/settings/drive_lines.h"

namespace OrvaInstaller {

std::wstring PanelInstallationPath::GetTitle() { return Common::GetLocalizedString(Common::Msg::InstallPathTitle); }

std::wstring PanelInstallationPath::GetValueText() {
  std::wstring text = Logic().GetProductSettings()->GetTargetDir();
  const DiskUsageManagementPtr usage = Logic().GetDiskUsageManagement();
  if (!usage->HasEnoughSpace()) return text;
  for (const DriveUsage& drive : ShownDrives(usage->GetDrivesUsage())) {
    // Each drive line brings its own leading line break, so the folder stays alone on the first
    // line and two drives make three lines.
    text += L"\n" + Common::Format(Common::GetLocalizedString(Common::Msg::MoreThanRequiredOnDrive),
                                   DriveSizeText(drive.required), drive.drive);
  }
  return text;
}

std::wstring PanelInstallationPath::GetErrorText() {
  return Common::GetLocalizedString(Common::Msg::PanelPathNotEnoughSpace);
}

bool PanelInstallationPath::HasError() {
  // MST mode is tested first and rules the error out whatever the disk usage says.
  return !Logic().IsMstMode() && !Logic().GetDiskUsageManagement()->HasEnoughSpace();
}

bool PanelInstallationPath::IsShown() { return Logic().GetProductExpert()->IsNewInstallation(); }

}  // namespace OrvaInstaller
