#pragma once
#include <cstdint>

// Detection of the Visual C++ 14 runtime for x64 and of the Universal C
// Runtime it relies on.
namespace OrvaInstaller {

inline constexpr std::uint32_t kVersionFileNotFoundCode = 0x627570;
inline constexpr std::uint32_t kVersionUnreadableCode = 0x627571;
inline constexpr std::uint32_t kSystemFolderUnavailableCode = 0x627572;

// The runtime's build number (value "Bld" in the 64-bit registry view) is at
// least 34438. Never raises: anything unreadable counts as not installed.
bool IsVcRedist2017Installed();

// "ucrtbase.dll" of the system folder has a product version of at least
// 10.0.10240.0. A missing file answers false; every other failure (system
// folder, version resource) raises Common::Error.
bool IsUniversalCrtAvailable();

}  // namespace OrvaInstaller
