/*
 * Carries a change of one unit's selection on to the units linked with it. Links are followed in
 * both directions: Named reads the ids in a unit's own list, and Naming searches the specification
 * for units whose list holds this unit's id. Select and Deselect recurse over these links and
 * write the state property, while Disable deselects first and then lets MarkDisabled spread the
 * disabled mark and its reasons. As state lives in the units, each recursive step sees what the
 * earlier ones wrote.
 */
#include "installer/domain/selection/selection_impl.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/token_escaped_list.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/selection/selection_properties.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

namespace Property = SelectionProperty;

SelectionPtr CreateSelection(SpecificationPtr specification) {
  return std::make_shared<SelectionImpl>(std::move(specification));
}

SelectionImpl::SelectionImpl(SpecificationPtr specification) : specification_(std::move(specification)) {
  if (!specification_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

void SelectionImpl::Select(SpecificationUnitPtr unit) {
  // IsSelected also checks the unit, so a null unit or one without a state raises here before
  // anything is written.
  if (IsSelected(unit) || IsDisabled(unit, nullptr)) return;
  unit->SetProperty(Property::kState, kTrueValue);
  for (const auto& dependency : Named(unit, Property::kDepends)) Select(dependency);
  // An extension that is not supportive keeps its state; selecting the extended unit does not pull
  // it in.
  for (const auto& extension : Naming(unit, Property::kExtends, kFalseValue)) {
    if (extension->HasProperty(Property::kSupportive)) Select(extension);
  }
}

void SelectionImpl::Deselect(SpecificationUnitPtr unit) {
  if (!IsSelected(unit)) return;
  unit->SetProperty(Property::kState, kFalseValue);
  // Dependents go before the dependencies are tested below, so they no longer count as needing
  // them.
  for (const auto& dependent : Naming(unit, Property::kDepends, kTrueValue)) Deselect(dependent);
  for (const auto& dependency : Named(unit, Property::kDepends)) {
    // The state is read again because the recursion above may have deselected the dependency
    // already. If A and C both depend on the supportive S, deselecting A keeps S, and deselecting
    // C afterwards drops it.
    if (IsSelected(dependency) && dependency->HasProperty(Property::kSupportive) &&
        !IsRequiredBySelection(dependency)) {
      Deselect(dependency);
    }
  }
  for (const auto& extension : Naming(unit, Property::kExtends, kTrueValue)) {
    // Supportive or not, an extension stays while another unit it extends is selected or a
    // selected unit depends on it. If X extends the selected A and B, deselecting A leaves X
    // selected.
    if (!ExtendsSelectedUnit(extension) && !IsRequiredBySelection(extension)) Deselect(extension);
  }
}

void SelectionImpl::Disable(SpecificationUnitPtr unit, const std::wstring& reason) {
  // A second call for a disabled unit changes nothing, so the first reason stays.
  if (IsDisabled(unit, nullptr)) return;
  // MarkDisabled does not touch the selection state, so deselecting has to happen here.
  Deselect(unit);
  MarkDisabled(unit, reason);
}

bool SelectionImpl::IsSelectable(SpecificationUnitPtr unit) const {
  // Null is an error of the caller, whereas a unit without the state property is a normal answer
  // of false.
  if (!unit) throw MakeInternalError(COMMON_ERROR_LOCATION);
  return unit->HasProperty(Property::kState);
}

bool SelectionImpl::IsSelected(SpecificationUnitPtr unit) const {
  CheckSelectable(unit);
  return unit->GetProperty(Property::kState) == kTrueValue;
}

bool SelectionImpl::IsDisabled(SpecificationUnitPtr unit, std::wstring* reason) const {
  CheckSelectable(unit);
  // Here the value counts, unlike the supportive and no-longer-used marks, whose presence is
  // enough. On false, `reason` is left as it was.
  if (!unit->HasProperty(Property::kDisabled) || unit->GetProperty(Property::kDisabled) != kTrueValue) {
    return false;
  }
  if (reason) {
    *reason = unit->HasProperty(Property::kDisabledReason) ? unit->GetProperty(Property::kDisabledReason)
                                                            : std::wstring();
  }
  return true;
}

bool SelectionImpl::IsSupportive(SpecificationUnitPtr unit) const {
  CheckSelectable(unit);
  return unit->HasProperty(Property::kSupportive);
}

bool SelectionImpl::IsNoLongerUsed(SpecificationUnitPtr unit) const {
  CheckSelectable(unit);
  return unit->HasProperty(Property::kNoLongerUsed);
}

void SelectionImpl::CheckSelectable(const SpecificationUnitPtr& unit) const {
  if (!IsSelectable(unit)) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

// Each level of the recursion names its own unit: if C depends on B and B on A, disabling A gives
// B a reason that names A, and C one that names B.
void SelectionImpl::MarkDisabled(const SpecificationUnitPtr& unit, const std::wstring& reason) {
  unit->SetProperty(Property::kDisabled, kTrueValue);
  unit->SetProperty(Property::kDisabledReason, reason);
  auto isMarked = [](const SpecificationUnitPtr& other) {
    return other->HasProperty(Property::kDisabled) && other->GetProperty(Property::kDisabled) == kTrueValue;
  };
  // Made only when the disabling reaches another unit: a unit that reaches
  // none needs no display name.
  std::wstring becauseOfUnit;
  auto because = [&]() -> const std::wstring& {
    if (becauseOfUnit.empty()) {
      becauseOfUnit = Common::Format(Common::GetLocalizedString(Common::Msg::DependentComponentCannotBeInstalled),
                                     unit->GetProperty(Property::kDisplayName));
    }
    return becauseOfUnit;
  };
  // Marks are tested again at each turn: an earlier turn's recursion may
  // have marked a later unit already, and its first reason stays.
  for (const auto& dependent : Naming(unit, Property::kDepends, nullptr)) {
    if (!isMarked(dependent)) MarkDisabled(dependent, because());
  }
  for (const auto& extension : Naming(unit, Property::kExtends, nullptr)) {
    // An extension falls when no unit it extends is enabled. The mark on this unit is already
    // written, so it does not count: if X extends A and B, disabling A spares X until B is
    // disabled too.
    if (!isMarked(extension) && !ExtendsEnabledUnit(extension)) MarkDisabled(extension, because());
  }
}

std::vector<SpecificationUnitPtr> SelectionImpl::Named(const SpecificationUnitPtr& unit,
                                                       const char* property) const {
  std::vector<SpecificationUnitPtr> units;
  if (!unit->HasProperty(property)) return units;
  for (const auto& id : Core::SplitEscapedList(unit->GetProperty(property))) {
    // An id that no unit has is skipped, so a missing dependency neither fails nor blocks a
    // selection.
    if (auto named = specification_->Find(id)) units.push_back(std::move(named));
  }
  return units;
}

std::vector<SpecificationUnitPtr> SelectionImpl::Naming(const SpecificationUnitPtr& unit, const char* property,
                                                        const wchar_t* state) const {
  auto filter = std::make_shared<PropertyFilter>();
  filter->AddListContains(property, unit->GetProperty("id"));
  // A null state also finds units of either state, which the disabling needs.
  if (state) filter->AddEqual(Property::kState, state);
  return specification_->GetUnits(filter);
}

bool SelectionImpl::IsRequiredBySelection(const SpecificationUnitPtr& unit) const {
  auto filter = std::make_shared<PropertyFilter>();
  filter->AddListContains(Property::kDepends, unit->GetProperty("id"));
  filter->AddEqual(Property::kState, kTrueValue);
  return specification_->HasUnits(filter);
}

bool SelectionImpl::ExtendsSelectedUnit(const SpecificationUnitPtr& unit) const {
  // Without an extends list the loop is empty and the answer is false: such a unit has no anchor.
  for (const auto& extended : Named(unit, Property::kExtends)) {
    if (IsSelected(extended)) return true;
  }
  return false;
}

bool SelectionImpl::ExtendsEnabledUnit(const SpecificationUnitPtr& unit) const {
  for (const auto& extended : Named(unit, Property::kExtends)) {
    if (!IsDisabled(extended, nullptr)) return true;
  }
  return false;
}

}  // namespace EnterpriseInstaller
