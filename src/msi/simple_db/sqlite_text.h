#pragma once

// SQLite's UTF-16 interfaces take 16-bit units; wide text holds one UTF-16
// unit per wchar_t. These copy unit by unit, without any decoding.

#include <cstddef>
#include <string>

namespace SimpleDB::Sqlite {

inline std::u16string ToUtf16Units(const std::wstring& text) {
  std::u16string units(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) units[i] = static_cast<char16_t>(text[i]);
  return units;
}

// bytes: the length in bytes, as sqlite3_*_bytes16 give it.
inline std::wstring FromUtf16Units(const void* units, std::size_t bytes) {
  const auto* begin = static_cast<const char16_t*>(units);
  std::wstring text(bytes / 2, L'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<wchar_t>(begin[i]);
  return text;
}

// Up to the terminating zero unit.
inline std::wstring FromUtf16Units(const void* units) {
  if (units == nullptr) return std::wstring();
  std::size_t length = 0;
  while (static_cast<const char16_t*>(units)[length] != u'\0') ++length;
  return FromUtf16Units(units, length * 2);
}

}  // namespace SimpleDB::Sqlite
