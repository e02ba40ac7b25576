/*
 * Turns digit text into integers in two ways. The lenient functions hand NUL-terminated narrow
 * text to strtoull or strtoll in base 10, and those with a 32-bit result then drop the upper half.
 * The strict pair shares one template that makes a single left-to-right pass, with flags recording
 * what may still follow.
 */
#include "core/strings/number_parsing.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Common {
namespace {

constexpr std::size_t kMaxDigitsN = 63;

template <typename Char>
bool IsHexSuffix(Char c) { return c == 'h' || c == 'H'; }

template <typename Char>
bool IsHexPrefixMark(Char c) { return c == 'x' || c == 'X'; }

// Value of a digit character ("0"-"9", "A"-"Z" in either case), or 99.
template <typename Char>
unsigned DigitValue(Char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 10;
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A') + 10;
  // 99 is above the largest radix, 36, so the caller's digit >= radix test also rejects characters
  // that are no digits.
  return 99;
}

template <typename Char>
bool ParseUInt64Impl(std::uint64_t& value, const std::basic_string<Char>& text, unsigned radix) {
  value = 0;
  // Remembers the caller's choice, because radix itself may change to 16 below.
  const bool decimalMode = radix == 10;
  if (radix < 2 || radix > 36) return false;
  if (decimalMode) {
    if (text.empty()) return false;
    const auto last = text.find_last_not_of(static_cast<Char>(' '));
    // The "h" comes after the digits it governs, so it is looked for first: "1Fh" must be read in
    // radix 16 from its first digit.
    if (last != std::basic_string<Char>::npos && last > 0 && IsHexSuffix(text[last])) radix = 16;
  }
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  bool sawPrefix = false;
  bool trailing = false;
  bool suffixSeen = false;
  std::size_t digits = 0;  // digits since the start, or since the "0x" prefix
  for (; i < text.size(); ++i) {
    const Char c = text[i];
    if (suffixSeen) return false;  // nothing may follow the "h" suffix
    if (c == ' ') {
      trailing = true;
      continue;
    }
    if (trailing) return false;
    // Tested in decimal mode only, since in radix 18 and above "h" is an ordinary digit worth 17.
    if (decimalMode && IsHexSuffix(c)) {
      if (sawPrefix) return false;
      suffixSeen = true;
      continue;
    }
    if (decimalMode && IsHexPrefixMark(c)) {
      // The mark needs at least one digit before it, all of them zeros. The digit count then
      // restarts, so a bare "0x" fails at the end.
      if (sawPrefix || digits == 0 || value != 0) return false;
      sawPrefix = true;
      radix = 16;
      digits = 0;
      continue;
    }
    const unsigned digit = DigitValue(c);
    if (digit >= radix) return false;
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    // Checks before multiplying, so nothing wraps. In radix 10 with value 1844674407370955161, a
    // next digit 5 still fits (the 64-bit maximum), while 6 lowers the limit to ...160 and fails.
    if (value > (kMax - digit) / radix) return false;
    value = value * radix + digit;
    ++digits;
  }
  return digits > 0;
}

std::uint64_t ParseUnsigned(const char* text) { return std::strtoull(text, nullptr, 10); }

}  // namespace

void WStrToULong(const std::wstring& text, std::uint32_t& value) {
  std::string narrow(text.size(), '\0');
  std::transform(text.begin(), text.end(), narrow.begin(),
                 [](wchar_t unit) { return static_cast<char>(static_cast<std::uint32_t>(unit) & 0xFF); });
  value = static_cast<std::uint32_t>(ParseUnsigned(narrow.c_str()));
}

void StrToULongN(const char* text, std::size_t length, std::uint32_t& value) {
  char buffer[kMaxDigitsN + 1];
  const std::size_t n = std::min(length, kMaxDigitsN);
  // Copies n characters without stopping at a NUL, so the caller must provide that many readable
  // ones.
  std::copy_n(text, n, buffer);
  buffer[n] = '\0';
  value = static_cast<std::uint32_t>(ParseUnsigned(buffer));
}

void StrToULong(const char* text, std::uint32_t& value) {
  value = static_cast<std::uint32_t>(ParseUnsigned(text));
}

void StrToLong(const char* text, std::int64_t& value) { value = std::strtoll(text, nullptr, 10); }

bool ParseUInt64A(std::uint64_t& value, const std::string& text, unsigned radix) {
  return ParseUInt64Impl(value, text, radix);
}

bool ParseUInt64(std::uint64_t& value, const std::wstring& text, unsigned radix) {
  return ParseUInt64Impl(value, text, radix);
}

}  // namespace Common
