/*
 * Reads the machine-wide language from the registry and hands it out as UTF-8. The value is
 * decoded into a wide string first and converted afterwards, so the caller's buffer is written
 * only once the whole text is known to fit.
 */
#include "core/strings/text_conversion.h"
#include "core/i18n/ui_language.h"
#include "platform/registry/registry.h"

#include <cstring>
#include <vector>

namespace Common {

namespace {

constexpr wchar_t kLanguageKey[] = L"SOFTWARE\\Quorbel\\Global";
constexpr wchar_t kLanguageValue[] = L"language";
// Far beyond any language code; longer data is not read at all.
constexpr std::uint32_t kMaxValueBytes = 1024;

// The value as text (REG_SZ or REG_EXPAND_SZ, not expanded), or false.
bool QueryLanguageText(std::wstring& text) {
  using namespace Platform;
  HKEY key = nullptr;
  // Asks for the 64-bit registry view, so a 32-bit process reads the same key as a 64-bit one.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kLanguageKey, 0, Win32::KEY_QUERY_VALUE | Win32::KEY_WOW64_64KEY,
                   &key) != Win32::ERROR_SUCCESS) {
    return false;
  }
  std::vector<std::uint8_t> data(kMaxValueBytes);
  std::uint32_t type = 0;
  std::uint32_t size = kMaxValueBytes;
  const LSTATUS status = RegQueryValueEx(key, kLanguageValue, nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  if (status != Win32::ERROR_SUCCESS || (type != Win32::REG_SZ && type != Win32::REG_EXPAND_SZ)) {
    return false;
  }
  text.clear();
  // Stored text may lack its NUL, so the size bounds the loop as well; an odd last byte is
  // dropped. Six bytes holding "ru" and a NUL give two units.
  for (std::uint32_t i = 0; i + 1 < size; i += 2) {
    const wchar_t unit = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    if (unit == L'\0') break;
    text.push_back(unit);
  }
  return true;
}

}  // namespace

bool ReadRegistryUILanguage(char* buffer, std::size_t capacity) {
  std::wstring text;
  if (buffer == nullptr || !QueryLanguageText(text)) return false;
  const std::string utf8 = WideToUtf8String(text);
  // Equality fails too, since the NUL needs a byte: a capacity of 8 takes at most 7.
  if (utf8.size() >= capacity) return false;
  std::memcpy(buffer, utf8.c_str(), utf8.size() + 1);
  return true;
}

}  // namespace Common
