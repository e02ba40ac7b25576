#include "ui/wizard/settings/panels/installation_path_panel.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/settings/product_settings.h"
#include "ui/widgets/factory/format_size.h"

namespace OrvaInstaller {

namespace {

constexpr std::size_t kPathPanelDrives = 2;

}  // namespace

std::wstring PanelInstallationPath::GetTitle() { return Common::GetLocalizedString(Common::Msg::InstallPathTitle); }

std::wstring PanelInstallationPath::GetValueText() {
  std::wstring text = Logic().GetProductSettings()->GetTargetDir();
  const DiskUsageManagementPtr usage = Logic().GetDiskUsageManagement();
  if (!usage->HasEnoughSpace()) return text;
  const std::vector<DriveUsage> drives = usage->GetDrivesUsage();
  for (std::size_t i = 0; i < drives.size() && i < kPathPanelDrives; ++i) {
    text +=
        L"\n" + Common::Format(Common::GetLocalizedString(Common::Msg::MoreThanRequiredOnDrive),
                               WTLWidgets::FormatSize(static_cast<std::int64_t>(drives[i].required)), drives[i].drive);
  }
  return text;
}

std::wstring PanelInstallationPath::GetErrorText() {
  return Common::GetLocalizedString(Common::Msg::PanelPathNotEnoughSpace);
}

bool PanelInstallationPath::HasError() {
  return !Logic().IsMstMode() && !Logic().GetDiskUsageManagement()->HasEnoughSpace();
}

bool PanelInstallationPath::IsShown() { return Logic().GetProductExpert()->IsNewInstallation(); }

}  // namespace OrvaInstaller
