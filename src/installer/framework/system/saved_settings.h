#pragma once

// What a saved configuration ("configuration-file") may bring back into a
// run: the "settings." properties of the settings units that the
// installation files themselves define. Components, packages, prerequisite
// command lines, the MSI property generators and the files' version always
// come from the installation files, so a configuration file can neither add
// a command nor a package nor get around the version check.

#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

// Copies those properties of `saved` into `run`; properties whose values
// were not saved (marked "hidden") and units or properties the run does not
// know as settings are left alone.
void ApplySavedSettings(const EnterpriseInstaller::Specification& saved, EnterpriseInstaller::Specification& run);

}  // namespace OrvaInstaller
