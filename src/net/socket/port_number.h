#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace Network {

// A TCP port as a person or a command line gives it: decimal digits only
// (leading zeros allowed, no blanks, no sign) making a number from 1 to
// 65535. Anything else is no port, so a typo is never turned into another
// port by a cut to 16 bits.
std::optional<std::uint16_t> ParsePortNumber(std::wstring_view text);

}  // namespace Network
