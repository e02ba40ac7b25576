#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "ui/wizard/pages/navigation_frame.h"
#include "ui/wizard/settings/folder_row.h"

// Where the transforms and the packages are written in MST mode: the
// "settings.cacheDirectory" of the unit "installationFiles" of the current
// (MST) specification. Show reads the folder and keeps it; Generate
// (kSettingsDoneCommand), enabled only for a folder that could be an
// installation folder, writes the text and sends kNextCommand; Back restores
// the kept folder and sends kSettingsAcceptedCommand, so leaving the page
// never changes the setting. A specification without the unit shows an empty
// folder and stores nothing. UI thread only.
namespace OrvaInstaller {

class PageGenerateMstPath : public NavigationWizardPage {
 public:
  PageGenerateMstPath(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic);

  void Show() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

  void OnShow() override { UpdateGenerateButton(); }
  void OnEditChange(std::uint32_t) override { UpdateGenerateButton(); }

  WTLWidgets::EditBoxWidget* GetFolderEdit() const { return row_.edit; }
  WTLWidgets::ButtonWithIcon* GetBrowseButton() const { return row_.browse; }

 private:
  void UpdateGenerateButton();
  std::wstring ReadFolder() const;
  void WriteFolder(const std::wstring& folder) const;

  FolderRow row_;
  std::shared_ptr<InstallerLogicBase> logic_;
  std::wstring saved_;
};

}  // namespace OrvaInstaller
