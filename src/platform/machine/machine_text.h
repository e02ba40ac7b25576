#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text helpers of the platform layer itself (the core library has its own,
// which the layer cannot use): UTF-8 <-> UTF-16 (wide text holds UTF-16 code
// units) and hexadecimal digits.
namespace Platform {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring Utf8ToUtf16Units(std::string_view text);

// Lone surrogates are written as three bytes, as the core library does.
std::string Utf16UnitsToUtf8(std::wstring_view text);

// Two lower-case hexadecimal digits per byte.
std::string HexDigits(const unsigned char* data, std::size_t size);

}  // namespace Platform
