/*
 * Builds the folder page and runs its two ways out, Done and Back, through one shared path: store
 * a folder in the product settings, swap the page for the waiting page and recompute disk usage on
 * a worker. StartComputation begins that run, and ComputationEnded, its callback, brings the page
 * back before it sends the command the run was started for. backAfterComputation_ carries the
 * choice between Done and Back across the run, while saved_ holds the folder Back restores.
 */
#include "ui/wizard/settings/installation_path_page.h"

#include <utility>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/disk/installation_path.h"
#include "installer/framework/disk/update_disk_usage_operation.h"
#include "installer/framework/settings/product_settings.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/flow/installation_wizard_base.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/settings/drive_lines.h"

namespace OrvaInstaller {

namespace {

constexpr float kPathPageDrivePoints = 10;

}  // namespace

PageInstallationPath::PageInstallationPath(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic)
    : NavigationWizardPage(parent),
      logic_(std::move(logic)),
      computation_(*this, [this](CheckOutcome outcome, const Common::Error&) { ComputationEnded(outcome); }) {
  debugName_ = L"::PageInstallationPath";
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  Frame().CreateHeader(Common::GetLocalizedString(Common::Msg::InstallPathTitle));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  content->SetPadding(WTLWidgets::ScaleX(dpi, 24), WTLWidgets::ScaleX(dpi, 24), WTLWidgets::ScaleY(dpi, 24), 0);
  row_ = CreateFolderRow(content, Common::GetLocalizedString(Common::Msg::InstallPathInstallTo));
  content->AddSpacer(0, WTLWidgets::ScaleY(dpi, 6), 0);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Index 2 starts the second drive's pair, so the gap separates the two drives rather than the
    // two lines of one drive.
    if (i == 2) content->AddSpacer(0, WTLWidgets::ScaleY(dpi, 8), 0);
    lines_[i] = WidgetFactory::CreateLabel(content, L"");
    lines_[i]->SetFontSize(kPathPageDrivePoints);
    // The labels stay empty and hidden until UpdateDriveLines has figures for them.
    lines_[i]->Hide();
  }
  content->AddSpacer(0, WTLWidgets::ScaleY(dpi, 8), 0);
  // The page is 512 units wide with 24 of padding on each side, which leaves 464 for the line
  // before scaling.
  WidgetFactory::CreateSeparator(content, WTLWidgets::ScaleX(dpi, 512 - 2 * 24))->Show();
  content->AddSpacer(0, WTLWidgets::ScaleY(dpi, 8), 0);
  Frame().AddButton(kInstallationPathBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kSettingsDoneCommand, Common::GetLocalizedString(Common::Msg::WizardPageDone),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();

  // The waiting page is a child of the same parent, not of this page, so it can be visible while
  // this page is hidden.
  waiting_ = new PageInfiniteProgress(parent, Common::GetLocalizedString(Common::Msg::InstallPathCalculating));
  waiting_->Hide();
}

void PageInstallationPath::Show() {
  saved_ = logic_->GetProductSettings()->GetTargetDir();
  row_.edit->SetEditText(saved_);
  UpdateDriveLines();
  UpdateDoneButton();
  NavigationWizardPage::Show();
}

void PageInstallationPath::UpdateDoneButton() {
  Frame().SetButtonEnabled(kSettingsDoneCommand,
                           EnterpriseInstaller::IsValidInstallationPath(row_.edit->GetEditText()));
}

void PageInstallationPath::UpdateDriveLines() {
  const DiskUsageManagementPtr usage = logic_->GetDiskUsageManagement();
  std::vector<DriveLines> drives;
  // In MST mode, or without usage data, the list stays empty and the loop below hides all four
  // labels.
  if (!logic_->IsMstMode() && usage) drives = MakeDriveLines(usage->GetDrivesUsage());
  // One colour serves both drives, so a shortage on either one colours the lines of both. Missing
  // usage data counts as enough space.
  const std::uint32_t colour = !usage || usage->HasEnoughSpace() ? SecondaryTextColour : AttentionColour;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Two labels belong to each drive: label 3 gives drive 1 and an odd index, so it shows what
    // the second drive has available. With a single drive, labels 2 and 3 are cleared and hidden.
    const std::size_t drive = i / 2;
    const bool shown = drive < drives.size();
    lines_[i]->SetText(shown ? (i % 2 == 0 ? drives[drive].requirement : drives[drive].available) : L"");
    lines_[i]->SetTextColour(colour);
    lines_[i]->SetVisible(shown);
  }
  Frame().GetContentArea()->InvalidateLayout();
}

bool PageInstallationPath::OnCommand(std::uint32_t id, bool flag) {
  switch (id) {
    case kSettingsDoneCommand: {
      const std::wstring folder = row_.edit->GetEditText();
      // Enter reaches here even while Done is disabled.
      if (!EnterpriseInstaller::IsValidInstallationPath(folder)) return true;
      const std::shared_ptr<ProductSettings> settings = logic_->GetProductSettings();
      // Both conditions are needed: an unchanged folder that lacked space goes on to a new
      // computation, so Done measures again after the user has freed some space.
      if (folder == settings->GetTargetDir() && logic_->GetDiskUsageManagement()->HasEnoughSpace()) {
        SendCommand(kSettingsAcceptedCommand, flag);
        return true;
      }
      // The operation is handed only logic_, so the new folder has to be in the settings before
      // the run starts.
      settings->SetTargetDir(folder);
      if (logic_->IsMstMode()) {
        SendCommand(kSettingsAcceptedCommand, flag);
      } else {
        StartComputation();
      }
      return true;
    }
    case kBrowseFolderCommand:
      BrowseIntoEdit(*this, *row_.edit);
      UpdateDoneButton();
      return true;
    case kInstallationPathBackCommand: {
      const std::shared_ptr<ProductSettings> settings = logic_->GetProductSettings();
      // The test looks at the stored folder, not at the edit box. Text typed without a successful
      // press of Done never reached the settings, so Back drops it and leaves without a
      // computation.
      if (settings->GetTargetDir() == saved_) {
        SendCommand(kBackCommand, flag);
        return true;
      }
      settings->SetTargetDir(saved_);
      if (logic_->IsMstMode()) {
        SendCommand(kBackCommand, flag);
      } else {
        // Set before the start, because ComputationEnded reads it to tell this run from one begun
        // by Done.
        backAfterComputation_ = true;
        StartComputation();
      }
      return true;
    }
    default:
      return NavigationWizardPage::OnCommand(id, flag);
  }
}

void PageInstallationPath::StartComputation() {
  Hide();
  waiting_->Show();
  waiting_->Redraw();
  computation_.Start(std::make_shared<UpdateDiskUsageOperation>(logic_));
}

// Refreshes the figures and the button while the page is still hidden, so it reappears with
// current content.
void PageInstallationPath::ReturnFromComputation() {
  waiting_->Hide();
  UpdateDriveLines();
  UpdateDoneButton();
  // Not this page's Show: the folder kept for Back must stay the one the page
  // was entered with.
  NavigationWizardPage::Show();
  Redraw();
}

void PageInstallationPath::ComputationEnded(CheckOutcome outcome) {
  ReturnFromComputation();
  // After a failed or cancelled computation the Back that started it did not
  // happen; the next Done decides afresh.
  const bool back = std::exchange(backAfterComputation_, false);
  if (outcome != CheckOutcome::kPassed) return;
  // Back leaves whatever the space is, since it only restores the earlier folder. Done leaves only
  // with enough space; otherwise the page simply stays, already showing the new figures.
  if (back) {
    SendCommand(kBackCommand, false);
  } else if (logic_->GetDiskUsageManagement()->HasEnoughSpace()) {
    SendCommand(kSettingsAcceptedCommand, false);
  }
}

}  // namespace OrvaInstaller
