/*
 * Converts and checks the small texts the installer engine works with: GUIDs, versions, separated
 * lists, paths, random names and time stamps. Packing and unpacking a GUID share one table of
 * positions, read in opposite directions. Version comparison is built on the parser here. The
 * functions keep no state between calls apart from that constant table.
 */
#include "platform/linux/msi/engine/names.h"

#include <cwchar>

#include "platform/threading/clock.h"
#include "platform/files/drive_map.h"
#include "platform/machine/machine_text.h"
#include "platform/threading/random.h"

namespace Platform::MsiEngine {
namespace {

// 32 hex digits, four dashes and two braces.
constexpr std::size_t kGuidLength = 38;
// Offsets of the hex groups inside a braced GUID, with their lengths.
constexpr std::array<std::pair<std::size_t, std::size_t>, 5> kGroups = {{{1, 8}, {10, 4}, {15, 4}, {20, 4}, {25, 12}}};

bool IsBracedGuid(std::wstring_view text) {
  if (text.size() != kGuidLength || text.front() != L'{' || text.back() != L'}') return false;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    // The dashes sit in the gaps between the groups of kGroups; every other place between the
    // braces must be a hex digit.
    bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? text[i] != L'-' : HexDigitValue(text[i]) < 0) return false;
  }
  return true;
}

// The packing is its own inverse within each group, so one mapping serves both ways:
// packed[n] = guid hex digit at position map[n].
std::array<std::size_t, 32> PackMap() {
  // The first three groups are read backwards, so "12345678" becomes "87654321": map[0] is 8 and
  // map[7] is 1. The last two swap the digits of each pair, so "1234" becomes "2143": map[16] is
  // 21 and map[17] is 20. The five groups fill all 32 entries.
  std::array<std::size_t, 32> map{};
  std::size_t out = 0;
  for (std::size_t g = 0; g < 3; ++g) {
    auto [start, length] = kGroups[g];
    for (std::size_t i = 0; i < length; ++i) map[out++] = start + length - 1 - i;
  }
  for (std::size_t g = 3; g < 5; ++g) {
    auto [start, length] = kGroups[g];
    for (std::size_t i = 0; i < length; i += 2) {
      map[out++] = start + i + 1;
      map[out++] = start + i;
    }
  }
  return map;
}

TimeFields LocalNow() {
  TimeFields local;
  LocalTime64(GetSystemTimeNs() / 1000000000, local);
  return local;
}

}  // namespace

// On false, packed is left as it was. The guid must not be a view of packed, which is overwritten
// before the digits are read.
bool PackGuid(std::wstring_view guid, std::wstring& packed) {
  if (!IsBracedGuid(guid)) return false;
  static const std::array<std::size_t, 32> map = PackMap();
  packed.assign(32, L'0');
  for (std::size_t i = 0; i < map.size(); ++i) packed[i] = guid[map[i]];
  // Upper case gives GUIDs that differ only in letter case the same packed form.
  packed = UpperAscii(packed);
  return true;
}

bool UnpackGuid(std::wstring_view packed, std::wstring& guid) {
  if (packed.size() != 32) return false;
  for (wchar_t c : packed) {
    if (HexDigitValue(c) < 0) return false;
  }
  static const std::array<std::size_t, 32> map = PackMap();
  // The template supplies the braces and dashes; the loop overwrites just the digit positions. The
  // packed text must not be a view of guid, which is replaced here.
  guid = L"{00000000-0000-0000-0000-000000000000}";
  for (std::size_t i = 0; i < map.size(); ++i) guid[map[i]] = packed[i];
  guid = UpperAscii(guid);
  return true;
}

bool ContainsNoCase(const std::vector<std::wstring>& list, std::wstring_view name) {
  for (const std::wstring& item : list) {
    if (EqualAsciiNoCase(item, name)) return true;
  }
  return false;
}

// Fields read before a failure stay in version, so it is meaningful only when the result is true.
bool ParseVersion(std::wstring_view text, std::array<std::uint32_t, 4>& version) {
  version = {};
  std::size_t field = 0;
  std::size_t digits = 0;
  std::uint64_t value = 0;
  // The loop runs one step past the end, where the end of the text closes the last field as a dot
  // would. An empty text, "1..2" and "1.2." all fail there or at a dot for want of digits, and a
  // fifth field fails for want of room.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == L'.') {
      if (digits == 0 || field >= version.size()) return false;
      version[field++] = static_cast<std::uint32_t>(value);
      digits = 0;
      value = 0;
      continue;
    }
    // Nine digits at most: 999999999 still fits in 32 bits, so the cast above loses nothing.
    if (text[i] < L'0' || text[i] > L'9' || ++digits > 9) return false;
    value = value * 10 + static_cast<std::uint32_t>(text[i] - L'0');
  }
  return field >= 1;
}

int CompareVersions(std::wstring_view a, std::wstring_view b) {
  std::array<std::uint32_t, 4> left{};
  std::array<std::uint32_t, 4> right{};
  bool leftValid = ParseVersion(a, left);
  bool rightValid = ParseVersion(b, right);
  if (leftValid != rightValid) return leftValid ? 1 : -1;
  for (std::size_t i = 0; i < 3; ++i) {
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

std::vector<std::wstring> SplitList(std::wstring_view text, wchar_t separator) {
  std::vector<std::wstring> items;
  std::size_t start = 0;
  // With "a;;b;" and ';' the items are "a" and "b". Starting exactly at the end is still a valid
  // search that adds nothing, and the next start lies past the end and stops the loop.
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::wstring_view::npos) end = text.size();
    if (end > start) items.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

bool ToHostPath(std::wstring_view path, std::string& host) {
  if (!path.empty() && path.front() == L'/') {
    host = Utf16UnitsToUtf8(path);
    return true;
  }
  return WindowsPathToHost(path, host);
}

// Two digits per byte, so 4 bytes give 8 characters. Callers must check for an empty result before
// building a name from it.
std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> data(bytes);
  if (!GenerateRandomBytes(data.data(), data.size())) return {};
  return HexDigits(data.data(), data.size());
}

std::wstring ClockText() {
  TimeFields local = LocalNow();
  wchar_t text[16];
  std::swprintf(text, 16, L"%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::wstring DateText() {
  TimeFields local = LocalNow();
  wchar_t text[16];
  // The year counts from 1900 and the month from 0: 124 and 0 give "202401" before the day.
  std::swprintf(text, 16, L"%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

}  // namespace Platform::MsiEngine
