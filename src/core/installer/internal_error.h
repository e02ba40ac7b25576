#pragma once

#include <cstdint>

#include "core/error/error.h"

namespace EnterpriseInstaller {

inline constexpr std::uint32_t kInternalErrorCode = 0x624E20;

// The installer framework's "An internal error." (catalog text), made at
// the caller's location.
Common::Error MakeInternalError(Common::ErrorLocation location);
// The same code with a text of its own.
Common::Error MakeInternalError(Common::ErrorLocation location, const std::wstring& text);

}  // namespace EnterpriseInstaller
