#pragma once

// The errors of the cloud account client (module 0x0064). Codes never change
// meaning.

#include <cstdint>
#include <string>

#include "core/error/error.h"
#include "core/error/error_kind.h"

namespace Vesk {

inline constexpr std::uint32_t kUnauthorized = 0x640002;
inline constexpr std::uint32_t kRequestFailed = 0x640003;
inline constexpr std::uint32_t kJsonParseFailed = 0x640004;
inline constexpr std::uint32_t kAccountDisabled = 0x640005;
inline constexpr std::uint32_t kAccessDenied = 0x640006;
inline constexpr std::uint32_t kNotCustomerAccount = 0x640007;
inline constexpr std::uint32_t kUnexpectedResponse = 0x640008;
inline constexpr std::uint32_t kReadOnlyAccount = 0x640009;

inline constexpr Common::ErrorKind kStatusErrorKind{true, "WN", "StatusCode,$module"};
inline constexpr Common::ErrorKind kResponseErrorKind{true, "WA", "Response,$module"};

// 0x640004 "Failed to parse json: {0}." with the reader's message.
Common::Error MakeJsonError(Common::ErrorLocation location, const std::string& readerMessage);
// 0x640008 with the reply body as "Response".
Common::Error MakeUnexpectedResponse(Common::ErrorLocation location, const std::string& body);

}  // namespace Vesk
