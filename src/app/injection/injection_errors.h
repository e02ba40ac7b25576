#pragma once

// Errors of the injected-data reader (module 0x028B). None of them leaves
// Injection::GetInjectedData: they come back next to empty data.

#include <cstdint>

#include "core/error/error.h"
#include "core/error/error_location.h"

namespace Injection {

inline constexpr std::uint32_t kInternalError = 0x028B0000;   // a source kind other than 0 to 3
inline constexpr std::uint32_t kFileReadFailed = 0x028B0001;  // cannot open or read, or too short
inline constexpr std::uint32_t kAnalyzeFailed = 0x028B0003;   // not a PE file with a certificate table
inline constexpr std::uint32_t kDataReadFailed = 0x028B0004;  // no block, or the placeholder

// The error of the code with its catalog text.
Common::Error MakeInjectionError(Common::ErrorLocation location, std::uint32_t code) noexcept;

}  // namespace Injection
