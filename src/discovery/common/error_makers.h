#pragma once
#include <cstdint>

#include "core/error/error.h"

// Errors of the application-common library (module 0x015D) that several of
// its parts raise.
namespace DedIzeriz {

inline constexpr std::uint32_t kExpressionTestFailed = 0x15D001F;
inline constexpr std::uint32_t kSystemError = 0x15D0038;

// A broken internal assumption; the narrow parameter "Expression" names it.
Common::Error MakeExpressionError(Common::ErrorLocation location, const char* expression);

// 0x15D0038 "A system error." with the Windows code under it.
Common::Error MakeSystemError(Common::ErrorLocation location, std::uint32_t windowsError);

// head with cause appended as the rest of its chain.
Common::Error ChainErrors(Common::Error head, const Common::Error& cause);

}  // namespace DedIzeriz
