#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "discovery/common/optional.h"

// Versions of four 16-bit parts (major, minor, build, revision), parsed from
// dotted texts of one to four decimal parts and compared part by part.
namespace DedIzeriz {

inline constexpr std::uint32_t kNotAVersion = 0xAC0001;
inline constexpr std::uint32_t kVersionSize = 0x15D0002;
inline constexpr std::uint32_t kValueOutOfRange = 0x15D0034;

using Version = std::array<std::uint16_t, 4>;

// One to four parts, else 0x15D0002.
void ValidateVersionSize(const std::vector<std::wstring>& parts);
// Exactly four parts: "15.0" becomes "15.0.0.0".
std::wstring NormalizeVersionString(const std::wstring& text);
// Empty unless the text has four parts that are 16-bit decimal numbers.
Core::Optional<Version> ParseVersion(const std::wstring& text);
// Raises 0x15D0002 for more than four parts, 0xAC0001 for any other text that is not a version.
Version GetVersionFromStringVersion(const std::wstring& text);
std::wstring VersionToString(const Version& version);
bool IsVersionLess(const Version& left, const Version& right);
bool IsVersionLess(const std::wstring& left, const std::wstring& right);
bool AreVersionsEqual(const std::wstring& left, const std::wstring& right);

bool ParseUInt16(const std::wstring& text, std::uint16_t& value);
// Raises 0x15D0034 at the caller's location when the value does not fit.
std::uint16_t NarrowToUInt16(std::uint64_t value, Common::ErrorLocation location);
std::wstring JoinStrings(const std::vector<std::wstring>& texts, wchar_t separator);

}  // namespace DedIzeriz
