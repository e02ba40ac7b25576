#pragma once
#include <string>

// Text operations shared by the library's connections and clients.
namespace Tlv {

// base and path with exactly one "/" between them; an empty side gives the other.
std::string JoinUrl(const std::string& base, const std::string& path);

// Percent-encodes a form value the way libcurl does (the text up to its first NUL).
std::string EscapeUrlComponent(const std::string& text);

// A new[] copy of the text up to its first NUL, with the NUL; the receiver
// frees it with delete[].
char* DuplicateText(const std::string& text);

}  // namespace Tlv
