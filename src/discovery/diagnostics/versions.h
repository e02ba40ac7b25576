#pragma once
#include <array>
#include <cstdint>
#include <string>

// Versions of up to four 16-bit parts, as the prerequisite checks compare them.
namespace DedIzeriz {

inline constexpr std::uint32_t kNotAVersion = 0xAC0001;

using Version = std::array<std::uint16_t, 4>;

// "a[.b[.c[.d]]]" with decimal parts; anything else raises 0xAC0001.
Version GetVersionFromStringVersion(const std::wstring& text);
std::wstring VersionToString(const Version& version);
bool IsVersionLess(const Version& left, const Version& right);

}  // namespace DedIzeriz
