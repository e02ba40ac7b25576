#pragma once
#include <string>
#include <string_view>

// UTF-8 <-> UTF-16 for the platform layer itself (the core library has its own
// converters, which the layer cannot use). Wide text holds UTF-16 code units.
namespace Platform {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring Utf8ToUtf16Units(std::string_view text);

// Lone surrogates are written as three bytes, as the core library does.
std::string Utf16UnitsToUtf8(std::wstring_view text);

}  // namespace Platform
