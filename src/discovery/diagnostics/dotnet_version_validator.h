#pragma once
#include <cstdint>
#include <memory>

#include "discovery/common/lazy_value.h"
#include "discovery/common/optional.h"
#include "discovery/diagnostics/validation.h"
#include "discovery/diagnostics/versions.h"

// The installed .NET Framework that a component's runtime needs.
namespace DedIzeriz {

inline constexpr std::uint32_t kDotNetTooOld = 0x15D0777;

// The first installed .NET Framework version, in the order of the NDP
// subkeys, that is not lower than required. A subkey named "v" plus
// something that is not a version raises 0xAC0001; an "Install" value that
// exists but cannot be read as a DWORD raises its read error.
Core::Optional<Version> FindInstalledDotNetVersion(const Version& required);

namespace Diagnostics {

using DotNetVersionGenerator = ValueGenerator<Core::Optional<Version>>;

// 0x15D0777 (return code) when the generator finds no such version; the
// generator's error is raised.
Common::Error ValidateDotNetVersion(const Version& required, DotNetVersionGenerator& generator);

// Searches the registry at most once per validator, a failed search included.
std::unique_ptr<Validator> CreateDotNetVersionValidator(const Version& required);

}  // namespace Diagnostics
}  // namespace DedIzeriz
