#pragma once

// Numbers and other plain values as text.

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Common {

std::string ToString(unsigned long long value);  // decimal
std::string ToString(long long value);           // decimal, "-" when negative

// "1" or "0".
std::string BoolToString(bool value);

// "0x" and lower-case hexadecimal digits without leading zeros.
std::string UInt64ToHexString(std::uint64_t value);

std::wstring ToWString(unsigned long long value);
std::wstring ToWString(long long value);
std::wstring ToWString(bool value);

// Every other integer type goes to the 64-bit form of its signedness.
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string ToString(T value) {
  if constexpr (std::is_signed_v<T>) return ToString(static_cast<long long>(value));
  else return ToString(static_cast<unsigned long long>(value));
}

template <std::integral T>
  requires(!std::same_as<T, bool>)
std::wstring ToWString(T value) {
  if constexpr (std::is_signed_v<T>) return ToWString(static_cast<long long>(value));
  else return ToWString(static_cast<unsigned long long>(value));
}

// A copy of the text; null gives an empty string.
std::wstring WStringFromNullable(const wchar_t* text);
std::string StringFromNullable(const char* text);

}  // namespace Common
