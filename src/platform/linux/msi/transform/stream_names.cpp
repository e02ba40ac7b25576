/*
 * Converts names between UTF-8 and the UTF-16 units a compound file stores, and names the iconv
 * charset of a codepage. Encoding packs neighbouring characters of a 64-character alphabet into
 * one unit, and decoding splits them again; storage names skip this step. PackedIndex and
 * PackedChar must stay exact inverses, or stored names would no longer decode to what was encoded.
 * Text that GLib cannot convert becomes an empty name instead of an error.
 */
#include "platform/linux/msi/transform/stream_names.h"

#include <glib.h>

namespace Platform::MsiInternal {

namespace {

constexpr char16_t kTableMarker = 0x4840;

// Position in "0-9A-Za-z._", or -1 for a character that is stored as it is.
int PackedIndex(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  if (c == '.') return 62;
  if (c == '_') return 63;
  return -1;
}

std::u16string StreamNameUtf16(const std::string& text) {
  glong count = 0;
  gunichar2* units = g_utf8_to_utf16(text.c_str(), static_cast<glong>(text.size()), nullptr, &count, nullptr);
  if (units == nullptr) return {};
  std::u16string result(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(count));
  g_free(units);
  return result;
}

std::u16string EncodeStreamName(const std::string& utf8, bool table) {
  const std::u16string name = StreamNameUtf16(utf8);
  std::u16string stored;
  if (table) stored += kTableMarker;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const int first = PackedIndex(name[i]);
    if (first < 0) {
      stored += name[i];
      continue;
    }
    const int second = i + 1 < name.size() ? PackedIndex(name[i + 1]) : -1;
    if (second >= 0) {
      // The first character takes the low six bits and the second the next six. "AB" has indexes
      // 10 and 11 and gives 0x3800 + 704 + 10 = 0x3ACA. The largest pair is 0x47FF, just below the
      // range for single characters.
      stored += static_cast<char16_t>(0x3800 + (second << 6) + first);
      ++i;
    } else {
      // A character without a packable neighbour after it gets a unit from 0x4800 to 0x483F, just
      // below the table marker. The C of "ABC" becomes 0x480C.
      stored += static_cast<char16_t>(0x4800 + first);
    }
  }
  return stored;
}

char PackedChar(int index) {
  if (index < 10) return static_cast<char>('0' + index);
  if (index < 36) return static_cast<char>('A' + index - 10);
  if (index < 62) return static_cast<char>('a' + index - 36);
  return index == 62 ? '.' : '_';
}

}  // namespace

std::string StorageNameText(const std::u16string& stored) {
  gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(stored.data()), static_cast<glong>(stored.size()),
                                nullptr, nullptr, nullptr);
  std::string result = utf8 != nullptr ? utf8 : "";
  g_free(utf8);
  return result;
}

std::u16string StoredStorageName(const std::string& name) { return StreamNameUtf16(name); }

std::string DecodeStreamName(const std::u16string& stored, bool& table) {
  table = !stored.empty() && stored[0] == kTableMarker;
  std::u16string name;
  for (std::size_t i = table ? 1 : 0; i < stored.size(); ++i) {
    const char16_t unit = stored[i];
    // Undoes the packing: 0x3ACA less 0x3800 is 0x2CA, whose low six bits are 10 (A) and next six
    // 11 (B).
    if (unit >= 0x3800 && unit < 0x4800) {
      name += static_cast<char16_t>(PackedChar((unit - 0x3800) & 0x3F));
      name += static_cast<char16_t>(PackedChar(((unit - 0x3800) >> 6) & 0x3F));
    } else if (unit >= 0x4800 && unit < 0x4840) {
      name += static_cast<char16_t>(PackedChar(unit - 0x4800));
    } else {
      name += unit;
    }
  }
  return StorageNameText(name);
}

std::u16string EntryName(const std::string& utf16le) {
  std::u16string name;
  for (std::size_t i = 0; i + 1 < utf16le.size(); i += 2) {
    // The casts to unsigned char stop a byte of 0x80 or more from being sign-extended over the
    // other half. The loop condition drops an odd last byte.
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(utf16le[i]) |
                                            static_cast<unsigned char>(utf16le[i + 1]) << 8);
    if (unit == 0) break;
    name += unit;
  }
  return name;
}

std::string CodepageCharset(unsigned codepage) {
  if (codepage == 65001) return "UTF-8";
  return "CP" + std::to_string(codepage == 0 ? 1252 : codepage);
}

std::u16string TableStreamName(const std::string& table) { return EncodeStreamName(table, true); }
std::u16string PlainStreamName(const std::string& name) { return EncodeStreamName(name, false); }

}  // namespace Platform::MsiInternal
