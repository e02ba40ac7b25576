/*
 * Formats integers and booleans as narrow text and builds the wide forms from it, so both forms
 * show the same digits. The nullable helpers turn a null pointer into an empty string.
 */
#include "core/strings/value_text.h"

#include <cstdio>

#include "core/strings/text_conversion.h"

namespace Common {

std::string ToString(unsigned long long value) {
  // The longest output is 20 digits plus the terminator, so the buffer cannot truncate.
  char buffer[30];
  std::snprintf(buffer, sizeof buffer, "%llu", value);
  return buffer;
}

std::string ToString(long long value) {
  char buffer[30];
  std::snprintf(buffer, sizeof buffer, "%lli", value);
  return buffer;
}

std::string BoolToString(bool value) { return value ? "1" : "0"; }

std::string UInt64ToHexString(std::uint64_t value) {
  char buffer[30];
  // The cast matches %llx on platforms where std::uint64_t is unsigned long.
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
  return buffer;
}

std::wstring ToWString(unsigned long long value) { return Utf8ToWString(ToString(value)); }
std::wstring ToWString(long long value) { return Utf8ToWString(ToString(value)); }
std::wstring ToWString(bool value) { return Utf8ToWString(BoolToString(value)); }

std::wstring WStringFromNullable(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }
std::string StringFromNullable(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace Common
