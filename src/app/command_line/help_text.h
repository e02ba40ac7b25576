#pragma once

// The console help text of a list of options.

#include <string>
#include <vector>

#include "app/command_line/option_descriptor.h"

namespace OrvaInstaller {

// Options in the given order; a heading "---<group>---" wherever the group key
// changes, then per option "--name[=<value>]" and its indented description.
std::wstring BuildHelpText(const std::vector<OptionDescriptor>& options);

}  // namespace OrvaInstaller
