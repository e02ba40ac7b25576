#pragma once

// Number parsers. The lenient ones follow the C runtime (leading white space
// and a sign accepted, parsing stops at the first other character, 0 when no
// digit); the strict ParseUInt64 forms reject anything malformed.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Common {

// Each unit narrowed to its low byte, parsed as unsigned 64-bit; the low 32
// bits are stored.
void WStrToULong(const std::wstring& text, std::uint32_t& value);

// At most the first 63 characters of `text` (or `length`, when smaller) are
// parsed as unsigned 64-bit; the low 32 bits are stored.
void StrToULongN(const char* text, std::size_t length, std::uint32_t& value);

// Parsed as unsigned 64-bit; the low 32 bits are stored.
void StrToULong(const char* text, std::uint32_t& value);

// Parsed as signed 64-bit (saturating on overflow).
void StrToLong(const char* text, std::int64_t& value);

// Strict unsigned parsing. `radix` 10 is decimal that also accepts the
// hexadecimal notations "0x1F" and "1Fh"; any other radix (2..36) means plain
// digits in that radix. Blanks may lead and trail; anything else, overflow and
// a text without digits fail. `value` is set to 0 first and built up while
// parsing, so it holds a partial value after a failure.
bool ParseUInt64A(std::uint64_t& value, const std::string& text, unsigned radix);
bool ParseUInt64(std::uint64_t& value, const std::wstring& text, unsigned radix);

}  // namespace Common
