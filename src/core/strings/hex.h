#pragma once
#include <cstdint>

namespace Common {

// Flags of FormatHexByteA.
inline constexpr unsigned HEX_TERMINATE = 0x04;  // a NUL after the text
inline constexpr unsigned HEX_UPPER_MARK = 0x10; // "X" / "H" instead of "x" / "h"
inline constexpr unsigned HEX_PREFIX = 0x20;     // "0x" before the digits
inline constexpr unsigned HEX_SUFFIX = 0x40;     // "0" before and "h" after the digits

// Writes a byte as two upper-case hexadecimal digits, in order: "0" with HEX_PREFIX or
// HEX_SUFFIX; "x" with HEX_PREFIX; the digits; "h" with HEX_SUFFIX; a NUL with HEX_TERMINATE.
// The buffer needs room for 6 bytes. Returns the end of the text (where a NUL went, if any).
char* FormatHexByteA(char* buffer, std::uint8_t byte, unsigned flags) noexcept;

}  // namespace Common
