#pragma once

#include <string>

namespace OrvaInstaller {

// The local groups of the user joined by ","; empty when they cannot be listed.
std::wstring GetUserGroupsText(const std::wstring& userName);

}  // namespace OrvaInstaller
