/*
 * Writes numbers as wide text through an advancing buffer pointer, which each function returns so
 * that the next piece can be appended there.
 */
#include "core/strings/number_text.h"

namespace Common {

wchar_t* FormatHexByte(wchar_t* buffer, std::uint8_t value, unsigned flags) {
  char narrow[6];
  // With HEX_TERMINATE the end points at the narrow NUL, so the loop leaves it out and the wide
  // zero is written separately.
  const char* end = FormatHexByteA(narrow, value, flags);
  for (const char* p = narrow; p != end; ++p) *buffer++ = static_cast<wchar_t>(*p);
  if (flags & HEX_TERMINATE) *buffer = L'\0';
  return buffer;
}

wchar_t* FormatHex32(wchar_t* buffer, std::uint32_t value, unsigned flags) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  if (flags & HEX_PREFIX) {
    *buffer++ = L'0';
    *buffer++ = L'x';
  }
  for (int shift = 28; shift >= 0; shift -= 4) *buffer++ = kDigits[(value >> shift) & 0xF];
  if (flags & HEX_TERMINATE) *buffer = L'\0';
  return buffer;
}

wchar_t* FormatDecimal(wchar_t* buffer, std::uint32_t value, unsigned flags) {
  wchar_t reversed[10];
  int count = 0;
  // The do loop gives 0 its one digit. 305 is collected as 5, 0, 3 and copied out backwards.
  do {
    reversed[count++] = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *buffer++ = reversed[--count];
  if (flags & HEX_TERMINATE) *buffer = L'\0';
  return buffer;
}

}  // namespace Common
