#pragma once

#include <cstdint>
#include <string>

namespace OrvaInstaller {

// "Failed to get the default installation path."
inline constexpr std::uint32_t kDefaultTargetDirNotFound = 0x627551;

// The shell's Program Files folder joined with the maker's folder name
// ("C:\Program Files\VazaraDodiro"). Raises 0x627551 with the shell's HRESULT
// as its cause when the shell cannot give the folder, and without a cause
// when the joined path would not fit in 260 characters.
std::wstring GetDefaultTargetDir();

}  // namespace OrvaInstaller
