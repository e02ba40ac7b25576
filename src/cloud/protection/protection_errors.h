#pragma once

// The errors of the protection-service client and of the password hash
// (module 0x02E3). Codes never change meaning.

#include <cstdint>

#include "core/error/error_kind.h"

namespace AntiTamperProtection {

inline constexpr std::uint32_t kConnectFailed = 0x2E30001;
inline constexpr std::uint32_t kUnexpectedResponse = 0x2E30002;
inline constexpr std::uint32_t kJsonParseFailed = 0x2E30003;
inline constexpr std::uint32_t kHashFailed = 0x2E30004;

inline constexpr Common::ErrorKind kReplyErrorKind{true, "WNA", "HttpStatus,HttpResponse,$module"};

}  // namespace AntiTamperProtection
