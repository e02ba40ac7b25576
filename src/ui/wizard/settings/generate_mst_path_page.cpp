/*
 * Lets the user pick the folder stored as the installation files unit's cache directory. Show
 * copies the setting into the edit box and into saved_; edits touch only the box until Generate
 * checks and writes the text. Back writes saved_ again. Both buttons are answered by sending the
 * wizard a different command than the one that came in.
 */
#include "ui/wizard/settings/generate_mst_path_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/framework/disk/installation_path.h"
#include "ui/widgets/dpi.h"
#include "ui/wizard/flow/installation_wizard_base.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

namespace EI = EnterpriseInstaller;

PageGenerateMstPath::PageGenerateMstPath(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic)
    : NavigationWizardPage(parent), logic_(std::move(logic)) {
  debugName_ = L"::PageGenerateMstPath";
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  Frame().CreateHeader(Common::GetLocalizedString(Common::Msg::MstPathTitle));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  content->SetPadding(WTLWidgets::ScaleX(dpi, 24), WTLWidgets::ScaleX(dpi, 24), WTLWidgets::ScaleY(dpi, 24), 0);
  row_ = CreateFolderRow(content, Common::GetLocalizedString(Common::Msg::MstPathSaveTo));
  Frame().AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kSettingsDoneCommand, Common::GetLocalizedString(Common::Msg::MstPathGenerate),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();
}

// The unit is looked up on each call rather than kept, so the page follows whichever specification
// the logic holds at that moment.
std::wstring PageGenerateMstPath::ReadFolder() const {
  const auto unit = EI::InstallationFilesUnitSettings::Find(*logic_->GetSpecification());
  return unit ? unit->CacheDirectory() : std::wstring();
}

void PageGenerateMstPath::WriteFolder(const std::wstring& folder) const {
  const auto unit = EI::InstallationFilesUnitSettings::Find(*logic_->GetSpecification());
  if (unit) unit->SetCacheDirectory(folder);
}

void PageGenerateMstPath::Show() {
  // Taken anew at each Show, so Back returns to the folder in force when the page was last shown,
  // not to the first one ever seen.
  saved_ = ReadFolder();
  row_.edit->SetEditText(saved_);
  UpdateGenerateButton();
  NavigationWizardPage::Show();
}

void PageGenerateMstPath::UpdateGenerateButton() {
  // The same test guards kSettingsDoneCommand below; the two must stay alike, or Enter would
  // accept a folder the button refuses.
  Frame().SetButtonEnabled(kSettingsDoneCommand, EI::IsValidInstallationPath(row_.edit->GetEditText()));
}

bool PageGenerateMstPath::OnCommand(std::uint32_t id, bool flag) {
  switch (id) {
    case kSettingsDoneCommand: {
      const std::wstring folder = row_.edit->GetEditText();
      // Enter reaches here even while Generate is disabled.
      if (!EI::IsValidInstallationPath(folder)) return true;
      // Written before the command is sent, so that whoever handles kNextCommand already finds the
      // new folder in the specification.
      WriteFolder(folder);
      SendCommand(kNextCommand, flag);
      return true;
    }
    case kBrowseFolderCommand:
      BrowseIntoEdit(*this, *row_.edit);
      // The text was set by code, not typed, so the button is brought in line here instead of
      // relying on an edit notification.
      UpdateGenerateButton();
      return true;
    case kBackCommand:
      // This also undoes a Generate pressed since the last Show.
      WriteFolder(saved_);
      SendCommand(kSettingsAcceptedCommand, flag);
      return true;
    default:
      return NavigationWizardPage::OnCommand(id, flag);
  }
}

}  // namespace OrvaInstaller
