#pragma once
#include <concepts>
#include <string>
#include <string_view>

// ASCII-only text rules shared by every layer (the platform cannot use the
// core library, so the one copy lives here): case as the C runtime's
// tolower/toupper have it in the "C" locale, and hexadecimal digits. Only
// 'A'-'Z' and 'a'-'z' change case; every other byte or UTF-16 unit, UTF-8
// lead and trail bytes included, stays as it is.
namespace Platform {

template <std::integral Char>
constexpr Char LowerAscii(Char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <std::integral Char>
constexpr Char UpperAscii(Char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

template <std::integral Char>
constexpr bool IsAsciiLetter(Char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string LowerAscii(std::string_view text);
std::wstring LowerAscii(std::wstring_view text);
std::string UpperAscii(std::string_view text);
std::wstring UpperAscii(std::wstring_view text);

bool EqualAsciiNoCase(std::string_view a, std::string_view b) noexcept;
bool EqualAsciiNoCase(std::wstring_view a, std::wstring_view b) noexcept;
// Orders as the lower-cased texts do, byte by byte as unsigned values.
bool LessAsciiNoCase(std::string_view a, std::string_view b) noexcept;

// 0 to 15 for "0"-"9", "a"-"f" and "A"-"F"; -1 for anything else.
template <std::integral Char>
constexpr int HexDigitValue(Char c) noexcept {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a') + 10;
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A') + 10;
  return -1;
}

}  // namespace Platform
