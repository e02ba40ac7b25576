#pragma once

#include <cstdint>
#include <string>

namespace OrvaInstaller {

// "Cannot find the Program Files folder."
inline constexpr std::uint32_t kDefaultTargetDirNotFound = 0x627551;

// The shell's Program Files folder joined with the product's folder name.
// Raises 0x627551 when the shell cannot give the folder.
std::wstring GetDefaultTargetDir();

}  // namespace OrvaInstaller
