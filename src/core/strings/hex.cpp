/*
 * Builds the text left to right with one moving pointer, so 0x1F with HEX_PREFIX gives "0x1F" and
 * with HEX_SUFFIX "01Fh".
 */
#include "core/strings/hex.h"

namespace Common {

char* FormatHexByteA(char* buffer, std::uint8_t byte, unsigned flags) noexcept {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const bool upperMark = (flags & HEX_UPPER_MARK) != 0;
  char* out = buffer;
  if (flags & (HEX_PREFIX | HEX_SUFFIX))
    *out++ = '0';
  if (flags & HEX_PREFIX)
    *out++ = upperMark ? 'X' : 'x';
  *out++ = kDigits[byte >> 4];
  *out++ = kDigits[byte & 0xF];
  if (flags & HEX_SUFFIX)
    *out++ = upperMark ? 'H' : 'h';
  // The pointer is not advanced past the NUL, so text appended at the result overwrites it.
  if (flags & HEX_TERMINATE)
    *out = '\0';
  return out;
}

}  // namespace Common
