#pragma once
#include <cstdint>
#include <string>

#include "core/error/error.h"
#include "core/error/error_location.h"
#include "core/message_keys.h"

// Errors of the registry facility (module 0x00BE). Most carry the wide-text
// parameters "path" (the key path or parent path) and "name" (the value or
// subkey name); callers test 0x00BE0081 and 0x00BE0082 to tell a missing key
// or value from a failure.
namespace Common {

inline constexpr std::uint32_t kRegistryNotInitialized = 0x00BE0001;
inline constexpr std::uint32_t kRegistryValueSizeFailed = 0x00BE0002;
inline constexpr std::uint32_t kRegistryQwordReadFailed = 0x00BE0006;
inline constexpr std::uint32_t kRegistryBinaryReadFailed = 0x00BE0007;
inline constexpr std::uint32_t kRegistryStringWriteFailed = 0x00BE0008;
inline constexpr std::uint32_t kRegistryMultiStringWriteFailed = 0x00BE0009;
inline constexpr std::uint32_t kRegistryDwordWriteFailed = 0x00BE000A;
inline constexpr std::uint32_t kRegistryQwordWriteFailed = 0x00BE000B;
inline constexpr std::uint32_t kRegistryBinaryWriteFailed = 0x00BE000C;
inline constexpr std::uint32_t kRegistryValueDeleteFailed = 0x00BE000F;
inline constexpr std::uint32_t kRegistrySubkeyCreateFailed = 0x00BE0010;
inline constexpr std::uint32_t kRegistrySubkeyDeleteFailed = 0x00BE0011;
inline constexpr std::uint32_t kRegistrySubkeyForcedDeleteFailed = 0x00BE0012;
inline constexpr std::uint32_t kRegistrySubkeyOpenFailed = 0x00BE0013;
inline constexpr std::uint32_t kRegistrySubkeyNotFound = 0x00BE0081;
inline constexpr std::uint32_t kRegistryValueNotFound = 0x00BE0082;
inline constexpr std::uint32_t kRegistryValueTypeMismatch = 0x00BE0083;

// An error of the "path,name,$module" kind with the catalog text of key.
Error MakeRegistryError(ErrorLocation location, std::uint32_t code, MessageKey text,
                        const std::wstring& path, const std::wstring& name) noexcept;

// An error with only its catalog text.
Error MakeRegistryTextError(ErrorLocation location, std::uint32_t code, MessageKey text) noexcept;

}  // namespace Common
