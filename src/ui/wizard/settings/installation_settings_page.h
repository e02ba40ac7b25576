#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "installer/framework/logic/installer_logic_base.h"
#include "ui/widgets/chrome/solid_bar_scroll_area.h"
#include "ui/widgets/forms/settings_panel.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/frame/wizard_pages.h"
#include "ui/wizard/pages/navigation_frame.h"
#include "ui/wizard/settings/summary_wizard.h"

// The summary of the installation's settings: one block per setting (title,
// value or error, and a link to the setting's page) in a scroll area, the
// blocks separated by lines, with Back (kBackCommand) and Install
// (kInstallFromSummaryCommand).
//
// The wizard adds the blocks once, in its order, and shows the page through
// its history. Every Show asks every block again: hidden blocks drop out with
// their line, the list starts without a line, and every line that touches a
// block in error is orange, also across hidden blocks. Install is enabled
// only while no shown block is in error. In MST mode the button reads
// "Proceed", a note says that the settings go into the .mst file, and with
// the registration mode "script" Back is disabled until the page is made
// again; Back in MST mode first returns the logic to the local machine. Show
// also ends single-settings-page mode, so settings pages return here. The
// page consumes no command: the wizard handles its buttons. UI thread only.
namespace OrvaInstaller {

class PageInstallationSettings : public InstallationSettingsPage {
 public:
  PageInstallationSettings(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic,
                           InstallationWizardBase* wizard);
  PageInstallationSettings(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic,
                           std::shared_ptr<SummaryWizard> wizard);

  void AddPanel(std::shared_ptr<SettingsPanelTraits> traits);
  // Each asks every block again; a page named by several blocks comes once,
  // in the blocks' order.
  std::vector<WizardPage*> GetPagesWithErrors() override;
  std::vector<WizardPage*> GetShownPages() override;

  void Show() override;
  void Relayout() override;
  bool OnCommand(std::uint32_t id, bool flag) override;
  void SetBackEnabled(bool enabled) override { frame_.SetButtonEnabled(kBackCommand, enabled); }

  // What the blocks made by the wizard use to show their pages.
  SummaryWizard* GetSummaryWizard() const { return wizard_.get(); }
  NavigationFrame& Frame() { return frame_; }
  const std::vector<SettingsPanel*>& GetPanels() const { return panels_; }
  SolidBarScrollArea* GetScrollArea() const { return scrollArea_; }

 private:
  std::vector<WizardPage*> CollectPages(bool onlyWithErrors);
  void UpdateForMode();
  void ColourLines();

  NavigationFrame frame_{*this};
  WTLWidgets::ObjectVerticalPacker* mstNote_ = nullptr;
  std::vector<SettingsPanel*> panels_;
  std::shared_ptr<InstallerLogicBase> logic_;
  SolidBarScrollArea* scrollArea_ = nullptr;
  std::shared_ptr<SummaryWizard> wizard_;
};

}  // namespace OrvaInstaller
