#pragma once
#include <set>
#include <string>
#include <vector>

#include "installer/domain/specification/specification.h"
#include "ui/wizard/settings/panels/panel_traits_base.h"
#include "ui/wizard/settings/summary_wizard.h"

// The "What to install" block. Its value names the first three selected
// components in the order the component page offers them
// (OfferedComponentIds: the component tree, or the flat list of a set
// without one), then " and N more..." for the rest; outside MST mode only
// the components the component page offers there count. It is in error
// ("Required") when nothing of that scope is selected except supportive
// units, unless the product is installed already and not older. It is shown
// only while settings pages return to the summary.
namespace OrvaInstaller {

// Accepts a unit whose "id" is in the list; an empty list accepts every unit.
class ScopeFilter : public EnterpriseInstaller::UnitFilter {
 public:
  explicit ScopeFilter(std::vector<std::wstring> ids) : ids_(ids.begin(), ids.end()) {}
  bool Accept(const EnterpriseInstaller::SpecificationUnitPtr& unit) const override;

 private:
  std::set<std::wstring> ids_;
};

// The ids the component page offers outside MST mode.
const std::vector<std::wstring>& LocalComponentScope();

class PanelSelectedComponents : public PanelTraitsBase {
 public:
  // The wizard is not owned and must outlive the panel.
  PanelSelectedComponents(std::shared_ptr<InstallerLogicBase> logic, WizardPage* page, SummaryWizard* wizard)
      : PanelTraitsBase(std::move(logic), page), wizard_(wizard) {}
  std::wstring GetTitle() override;
  std::wstring GetValueText() override;
  std::wstring GetErrorText() override { return RequiredText(); }
  bool HasError() override;
  bool IsShown() override { return wizard_->ReturnsToSummary(); }

 private:
  std::vector<std::wstring> Scope() const;

  SummaryWizard* wizard_;
};

}  // namespace OrvaInstaller
