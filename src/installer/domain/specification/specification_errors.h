#pragma once

// The errors of the specification and its units, with their catalog texts.
// Broken contracts (a duplicate id, no "db" element, a field without a name)
// are the internal error of core/installer/internal_error.h.

#include <cstdint>
#include <string>

#include "core/error/error.h"

namespace EnterpriseInstaller {

inline constexpr std::uint32_t kPropertyNotFoundCode = 0x624E81;
inline constexpr std::uint32_t kUnitNotFoundCode = 0x624E82;

// "Property '{0}' is not found." with the name.
Common::Error MakePropertyNotFoundError(Common::ErrorLocation location, const std::string& name);
// "A component with ID '{0}' is not found in the repository." with the id.
Common::Error MakeUnitNotFoundError(Common::ErrorLocation location, const std::wstring& id);

}  // namespace EnterpriseInstaller
