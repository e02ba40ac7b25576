#pragma once

// The coding of injected entries: Base64 with the URL-safe alphabet of RFC
// 4648 ("-" and "_"; "+" and "/" are invalid).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Injection {

// Decodes [first, last): tab, line feed, carriage return and blank are
// skipped; "=" ends the data and only those four may follow it (a second "="
// is invalid); one pending character at the end is invalid, two or three give
// one or two bytes. The output needs (3 * length + 6) / 4 bytes. Returns the
// end of the written output, or null when the input is invalid.
std::uint8_t* DecodeBase64(std::uint8_t* out, const char* first, const char* last);

// The block text of the entries ("key=value", or a bare registration
// address first): each encoded without padding, joined by "~".
std::string EncodeInjectedText(const std::vector<std::string>& entries);

}  // namespace Injection
