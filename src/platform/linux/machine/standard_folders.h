#pragma once
#include <string>

#include "platform/machine/machine_profile.h"

namespace Platform {

// The folders every Windows installation has, so that the shell finds them
// without being asked to create them, and the Windows Installer's library,
// whose version installers check. Making them again changes nothing.
void MakeStandardFolders(const std::string& root, const MachineProfile& profile);

}  // namespace Platform
