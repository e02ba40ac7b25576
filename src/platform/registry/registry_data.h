#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Value data as the registry stores it: strings as UTF-16LE code units,
// numbers little-endian. Bytes are held in std::string.
namespace Platform {

// The units of text as UTF-16LE bytes (no terminating NUL is added).
std::string UnitsToRegData(std::wstring_view text);
// The UTF-16LE units of data, all of them (NULs kept; an odd last byte dropped).
std::wstring RegDataToUnits(std::string_view data);

// REG_SZ data: the text and one terminating NUL.
std::string StringRegData(std::wstring_view text);
// REG_MULTI_SZ data: each string and a NUL, then the closing NUL.
std::string MultiStringRegData(const std::vector<std::wstring>& strings);
// The strings of REG_MULTI_SZ data, up to the first empty string.
std::vector<std::wstring> RegDataToMultiString(std::string_view data);

std::string DwordRegData(std::uint32_t value);
std::string QwordRegData(std::uint64_t value);
// Little-endian number from the first bytes of data (missing bytes read as 0).
std::uint64_t RegDataToNumber(std::string_view data, std::size_t width);

}  // namespace Platform
