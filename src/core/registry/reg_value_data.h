#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <boost/variant.hpp>

#include "core/error/error.h"

// One registry value in one of six shapes; callers test which() against the
// indexes below.
namespace Common {

// A value of any other registry type, kept as its type and raw bytes.
struct RegRawValue {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const RegRawValue&) const = default;
};

// 0 REG_SZ / REG_EXPAND_SZ, 1 REG_MULTI_SZ, 2 REG_DWORD, 3 REG_QWORD,
// 4 REG_BINARY, 5 every other type. A default value is an empty string.
using RegValueData = boost::variant<std::wstring, std::vector<std::wstring>, std::uint32_t, std::uint64_t,
                                    std::vector<std::uint8_t>, RegRawValue>;

inline constexpr int kRegValueString = 0;
inline constexpr int kRegValueStrings = 1;
inline constexpr int kRegValueDword = 2;
inline constexpr int kRegValueQword = 3;
inline constexpr int kRegValueBinary = 4;
inline constexpr int kRegValueRaw = 5;

// The NUL-terminated strings of REG_MULTI_SZ text, up to the first empty one.
void SplitMultiString(const std::wstring& text, std::vector<std::wstring>& strings);
// Each string followed by one NUL, then the closing NUL (one NUL for none).
std::wstring JoinMultiString(const std::vector<std::wstring>& strings);

// The string (or 32-bit number) the value holds; false, without an error,
// when it holds another alternative.
bool TryGetRegistryString(const RegValueData& value, std::wstring& text);
bool VariantTryGetInt(const RegValueData& value, std::uint32_t& number);

// TryGetRegistryString as an error: 0x00BE0083 for another alternative.
Error RegistryObtainVariable(const RegValueData& value, std::wstring& text);

}  // namespace Common
