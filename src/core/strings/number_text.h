#pragma once

// Numbers written into a caller's wide buffer in a fixed notation, with the
// flags of FormatHexByteA (HEX_PREFIX "0x" before hexadecimal digits,
// HEX_TERMINATE a zero unit after the text). Each returns the end of the text
// (where the zero unit went, if any).

#include <cstdint>

#include "core/strings/hex.h"

namespace Common {

// The wide twin of FormatHexByteA: two upper-case hexadecimal digits.
// Buffer: 5 units (6 with HEX_SUFFIX).
wchar_t* FormatHexByte(wchar_t* buffer, std::uint8_t value, unsigned flags);
// Eight upper-case hexadecimal digits, leading zeros kept. Buffer: 11 units.
wchar_t* FormatHex32(wchar_t* buffer, std::uint32_t value, unsigned flags);
// Decimal digits without leading zeros (at least one). Buffer: 11 units.
wchar_t* FormatDecimal(wchar_t* buffer, std::uint32_t value, unsigned flags);

}  // namespace Common
