/*
 * Sums up the component selection for the settings summary. The value and the error test each
 * create a selection from the current specification and limit it to Scope(): the value walks the
 * offered ids, the error test asks the specification through combined filters.
 */
#include "ui/wizard/settings/panels/selected_components_panel.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/domain/filters/filters.h"
#include "installer/domain/keys/component_ids.h"
#include "installer/domain/selection/selection_filter.h"
#include "ui/wizard/components/offered_components.h"

namespace OrvaInstaller {

namespace EI = EnterpriseInstaller;

namespace {

constexpr std::uint64_t kComponentsPanelNamed = 3;

}  // namespace

bool ScopeFilter::Accept(const EI::SpecificationUnitPtr& unit) const {
  // Scope() gives an empty list in MST mode, so empty must mean no limit; without this line no
  // unit would pass there and the panel would report an error whatever is selected.
  if (ids_.empty()) return true;
  return unit->HasProperty("id") && ids_.count(unit->GetProperty("id")) > 0;
}

const std::vector<std::wstring>& LocalComponentScope() {
  // Static because the function returns a reference: the list is built on the first call and
  // outlives every caller.
  static const std::vector<std::wstring> scope = {EI::kAgentForSqlId, EI::kCommandLineId, EI::kTrayMonitorId,
                                                    EI::kMediaBuilderId};
  return scope;
}

std::vector<std::wstring> PanelSelectedComponents::Scope() const {
  return Logic().IsMstMode() ? std::vector<std::wstring>{} : LocalComponentScope();
}

std::wstring PanelSelectedComponents::GetTitle() {
  return Common::GetLocalizedString(Common::Msg::PanelComponentsTitle);
}

std::wstring PanelSelectedComponents::GetValueText() {
  const EI::SpecificationPtr specification = Logic().GetSpecification();
  const EI::SelectionPtr selection = EI::CreateSelection(specification);
  std::wstring text;
  std::uint64_t selected = 0;
  // The page's own order, so the summary names what the page shows first.
  for (const std::wstring& id : OfferedComponentIds(specification, selection, Scope())) {
    const EI::SpecificationUnitPtr unit = specification->Get(id);
    if (!selection->IsSelected(unit)) continue;
    // Counting goes on past the third name because the remainder needs the full number: with five
    // selected, three are named and 5 - 3 = 2 goes into the "more" text.
    if (++selected > kComponentsPanelNamed) continue;
    if (!text.empty()) text += L"\n";
    text += unit->GetProperty("displayName");
  }
  if (selected > kComponentsPanelNamed) {
    text += L" " + Common::Format(Common::GetLocalizedString(Common::Msg::PanelComponentsMore),
                                  std::to_wstring(selected - kComponentsPanelNamed));
  }
  return text;
}

bool PanelSelectedComponents::HasError() {
  // In maintenance an empty selection is no error, so the filters are not even built.
  if (Logic().GetProductExpert()->IsMaintenance()) return false;
  const EI::SpecificationPtr specification = Logic().GetSpecification();
  auto selected = std::make_shared<EI::SelectionFilter>(EI::CreateSelection(specification));
  selected->SetSelected(true);
  // Supportive units are left out, so a selection made of them alone still counts as empty.
  selected->SetSupportive(false);
  auto filter = EI::AndFilter<EI::SpecificationUnitPtr>::Create();
  filter->Add(std::make_shared<ScopeFilter>(Scope()));
  filter->Add(selected);
  return !specification->HasUnits(filter);
}

}  // namespace OrvaInstaller
