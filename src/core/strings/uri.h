#pragma once

#include <string>

namespace Common {

// Decodes percent escapes in the whole text (zero units included). Escaped
// bytes of 0x80 and above are collected and decoded together as UTF-8
// (leniently: invalid sequences become U+FFFD). A "%" in the last two
// positions stays as it is. Throws Common::Error 0x00260005 with the wide
// parameter "symbol" when an escape holds a character that is not a
// hexadecimal digit.
std::wstring UriDecode(const std::wstring& text);

}  // namespace Common
