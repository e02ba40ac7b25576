#pragma once

// The names "add-components" and "remove-components" accept, as units: the
// components a user may choose and the component groups. The components
// check accepts exactly these names and the help lists exactly these.

#include <vector>

#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

// Selectable units that are neither supportive nor marked no longer used, in
// the specification's order.
std::vector<EnterpriseInstaller::SpecificationUnitPtr> GetChoosableComponents(
    const EnterpriseInstaller::SpecificationPtr& specification);

// Units with "componentGroup.name", in the specification's order.
std::vector<EnterpriseInstaller::SpecificationUnitPtr> GetComponentGroups(
    const EnterpriseInstaller::SpecificationPtr& specification);

inline constexpr char kComponentGroupName[] = "componentGroup.name";
inline constexpr char kComponentGroupDescription[] = "componentGroup.description";

}  // namespace OrvaInstaller
