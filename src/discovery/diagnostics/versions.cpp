/*
 * Turns dotted decimal text into four 16-bit parts and back, and orders versions part by part from
 * the left.
 */
#include "discovery/diagnostics/versions.h"

#include "core/error/error.h"

namespace DedIzeriz {

Version GetVersionFromStringVersion(const std::wstring& text) {
  Version version{};
  std::size_t part = 0, digits = 0;
  std::uint32_t value = 0;
  const auto fail = [&text]() {
    const std::wstring message = L"The text '" + text + L"' is not a version.";
    throw Common::Error(COMMON_ERROR_LOCATION, kNotAVersion, message.c_str());
  };
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == L'.') {
      if (digits == 0 || part == version.size()) fail();
      version[part++] = static_cast<std::uint16_t>(value);
      value = 0;
      digits = 0;
    } else if (text[i] >= L'0' && text[i] <= L'9') {
      value = value * 10 + static_cast<std::uint32_t>(text[i] - L'0');
      // Checked after each digit, so value stays below 655360 and cannot overflow.
      if (value > 0xFFFF) fail();
      ++digits;
    } else {
      fail();
    }
  }
  return version;
}

std::wstring VersionToString(const Version& version) {
  return std::to_wstring(version[0]) + L"." + std::to_wstring(version[1]) + L"." + std::to_wstring(version[2]) + L"." +
         std::to_wstring(version[3]);
}

bool IsVersionLess(const Version& left, const Version& right) { return left < right; }

}  // namespace DedIzeriz
