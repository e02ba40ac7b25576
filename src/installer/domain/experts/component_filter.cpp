/*
 * Turns the component expert's answers into a unit filter and joins it with a filter from the
 * caller. Each factory function builds a ComponentFilter, switches on one mask and hands it to
 * Both, which requires the two to accept a unit. The expert is asked during Accept, so a filter
 * follows later changes in its answers.
 */
#include "installer/domain/experts/component_filter.h"

#include <utility>

#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {
namespace {

std::shared_ptr<AndFilter<SpecificationUnitPtr>> Both(UnitFilterPtr filter, std::shared_ptr<ComponentFilter> components) {
  // A null filter is an internal error and does not mean "accept everything".
  if (!filter) throw MakeInternalError(COMMON_ERROR_LOCATION);
  auto both = AndFilter<SpecificationUnitPtr>::Create();
  both->Add(std::move(filter));
  both->Add(std::move(components));
  return both;
}

}  // namespace

ComponentFilter::ComponentFilter(ComponentExpertPtr expert) : expert_(std::move(expert)) {
  if (!expert_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

bool ComponentFilter::Accept(const SpecificationUnitPtr& unit) const {
  // The values are single bits, so & tests membership in the mask: with actions_ at kActionInstall
  // (2), an upgrade (4) gives 0 and is refused. A mask of 0 skips its question to the expert
  // altogether.
  if (installedStates_ != 0 && (expert_->GetInstalledState(unit) & installedStates_) == 0) return false;
  if (actions_ != 0 && (expert_->GetAction(unit) & actions_) == 0) return false;
  if (resultingStates_ != 0 && (expert_->GetResultingState(unit) & resultingStates_) == 0) return false;
  return true;
}

std::shared_ptr<AndFilter<SpecificationUnitPtr>> CreateComponentsToInstallFilter(ComponentExpertPtr expert,
                                                                                 UnitFilterPtr filter) {
  // A null expert is already refused by this constructor, before Both looks at the filter.
  auto toInstall = std::make_shared<ComponentFilter>(std::move(expert));
  toInstall->SetActions(kActionInstall);
  return Both(std::move(filter), std::move(toInstall));
}

std::shared_ptr<AndFilter<SpecificationUnitPtr>> CreateResultingComponentsFilter(ComponentExpertPtr expert,
                                                                                 UnitFilterPtr filter) {
  auto resulting = std::make_shared<ComponentFilter>(std::move(expert));
  resulting->SetResultingStates(kFeaturePresent);
  return Both(std::move(filter), std::move(resulting));
}

}  // namespace EnterpriseInstaller
