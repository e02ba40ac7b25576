/*
 * Changes case and compares text without regard to case, with the rules of the per-character
 * LowerAscii and UpperAscii, so no locale is consulted. Narrow and wide versions share the two
 * templates, while the ordering exists for narrow text only.
 */
#include "platform/system/ascii_text.h"

#include <algorithm>

namespace Platform {
namespace {

template <typename Char, typename Map>
std::basic_string<Char> Mapped(std::basic_string_view<Char> text, Map map) {
  std::basic_string<Char> out(text);
  for (Char& c : out) c = map(c);
  return out;
}

template <typename Char>
bool EqualNoCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) noexcept {
  // Passing both ends makes texts of different length unequal instead of reading past the shorter
  // one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](Char x, Char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

std::string LowerAscii(std::string_view text) { return Mapped(text, [](char c) { return LowerAscii(c); }); }
std::wstring LowerAscii(std::wstring_view text) { return Mapped(text, [](wchar_t c) { return LowerAscii(c); }); }
std::string UpperAscii(std::string_view text) { return Mapped(text, [](char c) { return UpperAscii(c); }); }
std::wstring UpperAscii(std::wstring_view text) { return Mapped(text, [](wchar_t c) { return UpperAscii(c); }); }

bool EqualAsciiNoCase(std::string_view a, std::string_view b) noexcept { return EqualNoCase(a, b); }
bool EqualAsciiNoCase(std::wstring_view a, std::wstring_view b) noexcept { return EqualNoCase(a, b); }

bool LessAsciiNoCase(std::string_view a, std::string_view b) noexcept {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts order bytes from 0x80 up after ASCII even where char is signed: 0xE9 would
    // otherwise be -23 and sort before 'a'.
    return LowerAscii(static_cast<unsigned char>(x)) < LowerAscii(static_cast<unsigned char>(y));
  });
}

}  // namespace Platform
