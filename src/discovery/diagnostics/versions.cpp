#include "discovery/diagnostics/versions.h"

#include "core/strings/number_parsing.h"
#include "core/strings/token_split.h"
#include "discovery/common/text_helpers.h"

namespace DedIzeriz {
namespace {

constexpr std::size_t kParts = 4;

std::vector<std::wstring> SplitParts(const std::wstring& text) {
  std::vector<std::wstring> parts;
  Core::SplitByDelimiter(text, L".", parts);
  return parts;
}

}  // namespace

void ValidateVersionSize(const std::vector<std::wstring>& parts) {
  if (parts.empty() || parts.size() > kParts)
    throw Common::Error(COMMON_ERROR_LOCATION, kVersionSize, L"An error has occurred while backing up the application.");
}

std::wstring NormalizeVersionString(const std::wstring& text) {
  const std::vector<std::wstring> split = SplitParts(text);
  ValidateVersionSize(split);
  std::vector<std::wstring> parts(kParts, L"0");
  std::copy(split.begin(), split.end(), parts.begin());
  return JoinStrings(parts, L'.');
}

Core::Optional<Version> ParseVersion(const std::wstring& text) {
  const std::vector<std::wstring> parts = SplitParts(text);
  if (parts.size() != kParts) return {};
  Version version{};
  for (std::size_t i = 0; i < kParts; ++i) {
    if (!ParseUInt16(parts[i], version[i])) return {};
  }
  return version;
}

Version GetVersionFromStringVersion(const std::wstring& text) {
  return ParseVersion(NormalizeVersionString(text)).Get(COMMON_ERROR_LOCATION);
}

std::wstring VersionToString(const Version& version) {
  return JoinStrings({std::to_wstring(version[0]), std::to_wstring(version[1]), std::to_wstring(version[2]),
                      std::to_wstring(version[3])},
                     L'.');
}

bool IsVersionLess(const Version& left, const Version& right) { return left < right; }

bool IsVersionLess(const std::wstring& left, const std::wstring& right) {
  const Version first = GetVersionFromStringVersion(left);
  return first < GetVersionFromStringVersion(right);
}

bool AreVersionsEqual(const std::wstring& left, const std::wstring& right) {
  const Version first = GetVersionFromStringVersion(left);
  return first == GetVersionFromStringVersion(right);
}

bool ParseUInt16(const std::wstring& text, std::uint16_t& value) {
  std::uint64_t number = 0;
  if (!IsDecimalInteger(text) || !Common::ParseUInt64(number, text, 10)) return false;
  try {
    value = NarrowToUInt16(number, COMMON_ERROR_LOCATION);
    return true;
  } catch (const Common::Error&) {
    return false;
  }
}

std::uint16_t NarrowToUInt16(std::uint64_t value, Common::ErrorLocation location) {
  if (value > 0xFFFF) {
    const std::wstring text = L"Value " + std::to_wstring(value) + L" is out of range. Source type size: 8; Target type size: 2.";
    throw Common::Error(location, kValueOutOfRange, text.c_str());
  }
  return static_cast<std::uint16_t>(value);
}

std::wstring JoinStrings(const std::vector<std::wstring>& texts, wchar_t separator) {
  std::wstring joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i != 0) joined += separator;
    joined += texts[i];
  }
  return joined;
}

}  // namespace DedIzeriz
