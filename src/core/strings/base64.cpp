/*
 * Converts bytes to base64 text and back. One decoder template serves narrow and wide text, with
 * the alphabet supplied as a table and the strictness as a flag. The pointer-based functions write
 * into a buffer the caller has sized, while the string and vector overloads size it themselves and
 * trim it to the returned end.
 */
#include "core/strings/base64.h"

namespace Common {
namespace {

template <typename Char>
bool IsBase64Space(Char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

template <typename Char>
std::uint8_t* DecodeImpl(std::uint8_t* out, const Char* first, const Char* last, const signed char* table,
                         bool strict) {
  std::uint32_t group = 0;  // bits of the current group
  int count = 0;            // characters in the current group
  const Char* p = first;
  for (; p != last; ++p) {
    // The unsigned cast turns a negative char into a large value, so the test against 127 rejects
    // it before it can index the 128-entry table.
    const auto c = static_cast<std::uint32_t>(*p);
    if (IsBase64Space(*p)) continue;
    if (c == '=') break;
    if (c > 127 || table[c] < 0) return nullptr;
    group = (group << 6) | static_cast<std::uint32_t>(table[c]);
    // Four 6-bit values make 24 bits, or three bytes: "TWFu" is 19, 22, 5, 46, which gives 4D 61
    // 6E.
    if (++count == 4) {
      *out++ = static_cast<std::uint8_t>(group >> 16);
      *out++ = static_cast<std::uint8_t>(group >> 8);
      *out++ = static_cast<std::uint8_t>(group);
      group = 0;
      count = 0;
    }
  }
  // The loop stops early only at "=", so p points at the first padding character here.
  if (p != last) {  // padding
    ++p;
    if (count == 2) {
      while (p != last && IsBase64Space(*p)) ++p;
      if (p != last && *p == '=') {
        ++p;
      } else if (strict) {
        return nullptr;
      }
    } else if (count != 3) {
      // Padding after 0 or 1 characters of a group can't complete a byte.
      return nullptr;
    }
    for (; p != last; ++p) {
      if (!IsBase64Space(*p)) return nullptr;
    }
  } else if (count != 0 && (strict || count == 1)) {
    return nullptr;
  }
  // Two characters hold 12 bits and three hold 18; the lowest 4 or 2 are filler and are shifted
  // out. "TQ" is 19, 16, so group is 1232 and 1232 >> 4 is 77, the letter "M".
  if (count == 2) {
    *out++ = static_cast<std::uint8_t>(group >> 4);
  } else if (count == 3) {
    *out++ = static_cast<std::uint8_t>(group >> 10);
    *out++ = static_cast<std::uint8_t>(group >> 2);
  }
  return out;
}

template <typename Char>
bool DecodeStandard(std::basic_string_view<Char> text, std::vector<std::uint8_t>& bytes) {
  // An upper bound that is never zero: empty text still gets 3 bytes, so data() is not null and
  // the returned end can't be mistaken for a failure. On failure the vector ends up empty, without
  // partial output.
  bytes.resize((text.size() / 4 + 1) * 3);
  std::uint8_t* end = DecodeImpl(bytes.data(), text.data(), text.data() + text.size(), kBase64DecodeTable.data(), true);
  bytes.resize(end ? static_cast<std::size_t>(end - bytes.data()) : 0);
  return end != nullptr;
}

}  // namespace

char* EncodeBase64(char* out, const std::uint8_t* first, const std::uint8_t* last, const char* alphabet, bool pad) {
  for (; last - first >= 3; first += 3) {
    const std::uint32_t group = (std::uint32_t{first[0]} << 16) | (std::uint32_t{first[1]} << 8) | first[2];
    *out++ = alphabet[(group >> 18) & 0x3F];
    *out++ = alphabet[(group >> 12) & 0x3F];
    *out++ = alphabet[(group >> 6) & 0x3F];
    *out++ = alphabet[group & 0x3F];
  }
  const auto rest = last - first;
  if (rest == 0) return out;
  // Missing bytes count as zero bits, and first[1] is read only when it exists. One byte 4D gives
  // "TQ" and, with pad, "TQ==".
  const std::uint32_t group = (std::uint32_t{first[0]} << 16) | (rest == 2 ? std::uint32_t{first[1]} << 8 : 0);
  *out++ = alphabet[(group >> 18) & 0x3F];
  *out++ = alphabet[(group >> 12) & 0x3F];
  if (rest == 2) *out++ = alphabet[(group >> 6) & 0x3F];
  if (pad) {
    *out++ = '=';
    if (rest == 1) *out++ = '=';
  }
  return out;
}

std::string EncodeBase64(const void* data, std::size_t size) {
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, and no bytes give an
  // empty string.
  std::string text((size + 2) / 3 * 4, '\0');
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  char* end = EncodeBase64(text.data(), bytes, bytes + size, kBase64Alphabet, true);
  text.resize(static_cast<std::size_t>(end - text.data()));
  return text;
}

std::uint8_t* Base64Decode(std::uint8_t* out, const char* first, const char* last, const signed char* table,
                           bool strict) {
  return DecodeImpl(out, first, last, table, strict);
}

bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes) { return DecodeStandard(text, bytes); }
bool DecodeBase64(std::wstring_view text, std::vector<std::uint8_t>& bytes) { return DecodeStandard(text, bytes); }

}  // namespace Common

std::uint8_t* Base64DecodeWide(std::uint8_t* out, const wchar_t* first, const wchar_t* last,
                               const signed char* table, bool strict) {
  return Common::DecodeImpl(out, first, last, table, strict);
}
