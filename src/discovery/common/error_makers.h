#pragma once
#include <cstdint>
#include <vector>

#include "core/error/error.h"
#include "core/strings/format.h"

// Errors of the application-common library (module 0x015D) that several of
// its parts raise.
namespace DedIzeriz {

inline constexpr std::uint32_t kExpressionTestFailed = 0x15D001F;
inline constexpr std::uint32_t kSystemError = 0x15D0038;

// A broken internal assumption; the narrow parameter "Expression" names it.
Common::Error MakeExpressionError(Common::ErrorLocation location, const char* expression);

// 0x15D0038 "A system error." with the Windows code under it.
Common::Error MakeSystemError(Common::ErrorLocation location, std::uint32_t windowsError);

// The first error's nodes in order, then the second's whole chain; the
// first error's own chain is kept.
Common::Error ChainErrors(const Common::Error& first, const Common::Error& second);
// The error and its causes, in order; empty for the empty error.
std::vector<Common::Error> ListErrorChain(const Common::Error& error);

// The pattern's "{0}", "{1}"... filled with the values (a placeholder beyond
// them stays as it is).
template <class... Values>
Common::Error MakeFormattedError(Common::ErrorLocation location, std::uint32_t code, const wchar_t* pattern,
                                 const Values&... values) {
  return Common::Error(location, code, Common::Format(pattern, values...).c_str());
}

template <class... Values>
Common::Error MakeFormattedReturnCodeError(Common::ErrorLocation location, std::uint32_t code, const wchar_t* pattern,
                                           const Values&... values) {
  return Common::MakeReturnCodeError(location, code, Common::Format(pattern, values...).c_str());
}

// The formatted error with the Windows error as its cause.
template <class... Values>
Common::Error MakeFormattedWindowsError(Common::ErrorLocation location, std::uint32_t code,
                                        std::uint32_t windowsError, const wchar_t* pattern, const Values&... values) {
  Common::Error error = MakeFormattedError(location, code, pattern, values...);
  error.AddWindowsError(windowsError);
  return error;
}

}  // namespace DedIzeriz
