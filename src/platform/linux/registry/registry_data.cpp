/*
 * Converts between values in memory and the little-endian bytes the registry stores. Strings are
 * built on UnitsToRegData and RegDataToUnits, which hold two bytes per UTF-16 unit; numbers are
 * written and read byte by byte, so the host's byte order does not matter.
 */
#include "platform/registry/registry_data.h"

namespace Platform {

std::string UnitsToRegData(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const wchar_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
  }
  return bytes;
}

std::wstring RegDataToUnits(std::string_view data) {
  std::wstring text;
  text.reserve(data.size() / 2);
  // An odd byte at the end is ignored.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2)
    text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(data[i]) |
                                        (static_cast<unsigned char>(data[i + 1]) << 8)));
  return text;
}

std::string StringRegData(std::wstring_view text) {
  std::string bytes = UnitsToRegData(text);
  bytes.append(2, '\0');
  return bytes;
}

// Each string carries its own NUL and one more ends the list: "a" and "b" become a 0 b 0 0, ten
// bytes.
std::string MultiStringRegData(const std::vector<std::wstring>& strings) {
  std::string bytes;
  for (const auto& s : strings) bytes += StringRegData(s);
  bytes.append(2, '\0');
  return bytes;
}

std::vector<std::wstring> RegDataToMultiString(std::string_view data) {
  std::vector<std::wstring> strings;
  std::wstring current;
  for (const wchar_t unit : RegDataToUnits(data)) {
    if (unit != 0) {
      current.push_back(unit);
      continue;
    }
    // An empty string marks the end of the list, so anything after it is ignored.
    if (current.empty()) return strings;
    strings.push_back(std::move(current));
    current.clear();
  }
  // Keeps a last string whose NUL is missing.
  if (!current.empty()) strings.push_back(std::move(current));
  return strings;
}

std::string DwordRegData(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

std::string QwordRegData(std::uint64_t value) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Starts at the highest byte: 34 12 gives 0x12, then 0x1234. Data shorter than width uses the
// bytes there are, and empty data gives 0.
std::uint64_t RegDataToNumber(std::string_view data, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = std::min(width, data.size()); i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(data[i]);
  return value;
}

}  // namespace Platform
