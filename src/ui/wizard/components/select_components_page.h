#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/domain/selection/selection.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "ui/widgets/buttons/button.h"
#include "ui/widgets/buttons/check_box.h"
#include "ui/widgets/chrome/solid_bar_scroll_area.h"
#include "ui/widgets/label.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/navigation_frame.h"

// "What to install": one check-box row per offered component, in the order of
// the component tree (OfferedComponentIds), and below them the components that cannot be
// installed with their reasons behind a details link. The page keeps no
// setting: a row reads and writes the unit's selection, so what the selection
// rules change in other units shows at once in their rows. Show rebuilds the
// list and remembers the selection; Back (kBackCommand) puts that selection
// back before the wizard goes back; Done (kComponentsDoneCommand) is left to
// the wizard. A row's command is kFirstComponentRowCommand and up; the
// details link's kComponentDetailsCommand. UI thread only.
namespace OrvaInstaller {

class PageSelectComponents : public NavigationWizardPage {
 public:
  // Outside transform generation only the components of `scope` are offered
  // (the edition's own list); in transform generation every node of the tree.
  PageSelectComponents(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic,
                       std::vector<std::wstring> scope);

  void Show() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

 private:
  struct Row {
    WTLWidgets::CheckBox* box = nullptr;
    WTLWidgets::Label* name = nullptr;
    WTLWidgets::Label* note = nullptr;
    std::wstring componentId;
    bool enabled = true;
  };

  void Clear();
  void BuildList();
  void AddRow(const EnterpriseInstaller::SpecificationUnitPtr& unit, bool showExternalMarks);
  void AddUnavailable(const std::vector<EnterpriseInstaller::SpecificationUnitPtr>& units);
  bool ShowsExternalMarks() const;
  void SaveSelection();
  void RestoreSelection();
  void Refresh();
  void ToggleDetails();

  std::shared_ptr<InstallerLogicBase> logic_;
  std::vector<std::wstring> scope_;
  EnterpriseInstaller::SelectionPtr selection_;
  std::map<std::uint32_t, Row> rows_;
  std::map<EnterpriseInstaller::SpecificationUnitPtr, bool> savedSelection_;
  std::vector<WTLWidgets::Label*> reasonLabels_;
  WTLWidgets::Button* detailsLink_ = nullptr;
  SolidBarScrollArea* listArea_ = nullptr;
};

}  // namespace OrvaInstaller
