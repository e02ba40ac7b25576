#pragma once

// What a saved configuration ("configuration-file") may bring back into a
// run: the "settings." properties of the settings units that the
// installation files themselves define and of the ESX agent's unit (its
// host, and the host its pinned certificate belongs to), the "settings."
// properties the run's other units already have (a component's service
// account), and which components were selected. Components, packages,
// prerequisite command lines, the MSI property generators and the files'
// version always come from the installation files, so a configuration file
// can neither add a command nor a package nor get around the version check.

#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

// Copies those properties of `saved` into `run`; properties whose values
// were not saved (marked "hidden") and units or properties the run does not
// know as settings are left alone. The selection is brought back through the
// run's selection rules: the saved deselections first, then the saved
// selections, each only for a unit selectable in both; the rules' errors are
// raised.
void ApplySavedSettings(const EnterpriseInstaller::Specification& saved,
                        const EnterpriseInstaller::SpecificationPtr& run);

}  // namespace OrvaInstaller
