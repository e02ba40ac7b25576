/*
 * Matches units against the criteria that were set, asking the shared selection at each call. No
 * answer is kept, so a filter made earlier follows later changes of the selection.
 */
#include "installer/domain/selection/selection_filter.h"

#include "installer/domain/filters/property_filter.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

SelectionFilter::SelectionFilter(SelectionPtr selection) : selection_(std::move(selection)) {
  if (!selection_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

bool SelectionFilter::Accept(const SpecificationUnitPtr& unit) const {
  // Has to come first: the other queries raise an internal error for a unit without a selection
  // state, while a filter must simply refuse it.
  if (!selection_->IsSelectable(unit)) return false;
  // A criterion set to false demands the opposite and differs from an unset one:
  // SetSelected(false) accepts just the units that are not selected.
  if (selected_ && selection_->IsSelected(unit) != *selected_) return false;
  if (disabled_ && selection_->IsDisabled(unit, nullptr) != *disabled_) return false;
  if (supportive_ && selection_->IsSupportive(unit) != *supportive_) return false;
  if (noLongerUsed_ && selection_->IsNoLongerUsed(unit) != *noLongerUsed_) return false;
  return true;
}

std::shared_ptr<AndFilter<SpecificationUnitPtr>> CreateSelectedWithPropertyFilter(SelectionPtr selection,
                                                                                  const std::string& name) {
  auto filter = AndFilter<SpecificationUnitPtr>::Create();
  auto selected = std::make_shared<SelectionFilter>(std::move(selection));
  selected->SetSelected(true);
  filter->Add(selected);
  auto property = std::make_shared<PropertyFilter>();
  property->AddPresent(name);
  filter->Add(property);
  return filter;
}

}  // namespace EnterpriseInstaller
