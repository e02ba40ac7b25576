#pragma once

#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

// Completes the help of "add-components" in the "componentsOptions" unit with
// one line per component a user may choose and, under a heading, one line per
// component group: the names the components check accepts. Without that unit
// nothing changes; a missing property raises 0x624E81 before anything is written.
void RefineComponentsHelp(const EnterpriseInstaller::SpecificationPtr& specification);

}  // namespace OrvaInstaller
