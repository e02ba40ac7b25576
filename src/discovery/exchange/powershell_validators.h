#pragma once
#include <cstdint>
#include <memory>

#include "discovery/diagnostics/dotnet_version_validator.h"
#include "discovery/diagnostics/validation.h"
#include "discovery/diagnostics/versions.h"

// Windows PowerShell and the .NET Framework that the PowerShell COM adapter
// of the Exchange, Office 365 and document-backup agents needs.
namespace MsExchange {

inline constexpr std::uint32_t kPowerShellMissing = 0x5B08BD;
inline constexpr std::uint32_t kPowerShellTooOld = 0x5B08C3;
inline constexpr std::uint32_t kUnsupportedExchange = 0x5B0008;

// PowerShell 2.0 or later, then .NET Framework 3.5 or later (strict AND).
std::unique_ptr<DedIzeriz::Diagnostics::Validator> CreatePowerShellPrerequisitesValidator();
// The .NET runtime of the adapter for the Exchange version code; a failure
// is 0x5B08BD over it. Validate raises 0x5B0008 for an unsupported code.
std::unique_ptr<DedIzeriz::Diagnostics::Validator> CreatePowerShellValidator(std::int32_t versionCode);
// PowerShell present (0x5B08BD), then its engine at least required (0x5B08C3).
std::unique_ptr<DedIzeriz::Diagnostics::Validator> CreatePowerShellVersionValidator(const DedIzeriz::Version& required);
// 3 and 144..147: 3.5; 4..6: 4.0; any other code raises 0x5B0008.
DedIzeriz::Version GetComPsAdapterRuntimeVersion(std::int32_t versionCode);

}  // namespace MsExchange
