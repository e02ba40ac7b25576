#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace Common {

// A GUID in the Windows layout. Text form: 36 upper-case hexadecimal characters,
// "%08lX-%04hX-%04hX-%02X%02X-%02X%02X%02X%02X%02X%02X", no braces.
struct Guid {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8] = {};

  // Kind 0: a random version-4 GUID with the RFC 4122 variant. Any other kind fails a safe
  // assertion. False (GUID unchanged) on failure.
  bool Generate(int kind = 0);
  std::string ToString() const;
  // Reads the text form as the C runtime's scanf would; true when all 11 fields convert,
  // else the GUID stays unchanged. A null text fails a safe assertion.
  bool Parse(const char* text);

  friend bool operator==(const Guid&, const Guid&) = default;
  friend auto operator<=>(const Guid&, const Guid&) = default;
};

}  // namespace Common

namespace Core {

// Whether the text has a GUID's shape: groups of 8, 4, 4, 4 and 12 ASCII letters or digits,
// separated by "-" or a blank, optionally in braces; nothing else.
bool ParseGuidText(const char* text);

// The GUID of a text in the hyphenated form; throws Common::Error 0xE60005 otherwise.
Common::Guid ToGuid(const std::string& text);

}  // namespace Core
