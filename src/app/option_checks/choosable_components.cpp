/*
 * Asks the specification for its units twice over, once through a selection filter and once
 * through a property filter.
 */
#include "app/option_checks/choosable_components.h"

#include <memory>

#include "installer/domain/filters/property_filter.h"
#include "installer/domain/selection/selection_filter.h"

namespace OrvaInstaller {

std::vector<EnterpriseInstaller::SpecificationUnitPtr> GetChoosableComponents(
    const EnterpriseInstaller::SpecificationPtr& specification) {
  auto filter = std::make_shared<EnterpriseInstaller::SelectionFilter>(EnterpriseInstaller::CreateSelection(specification));
  // Each false leaves out the units that carry the mark; units with either mark are dropped.
  filter->SetSupportive(false);
  filter->SetNoLongerUsed(false);
  return specification->GetUnits(filter);
}

std::vector<EnterpriseInstaller::SpecificationUnitPtr> GetComponentGroups(
    const EnterpriseInstaller::SpecificationPtr& specification) {
  auto filter = std::make_shared<EnterpriseInstaller::PropertyFilter>();
  // Only the property's name is given, so the group's actual name plays no part in the choice.
  filter->AddPresent(kComponentGroupName);
  return specification->GetUnits(filter);
}

}  // namespace OrvaInstaller
