/*
 * Counts text as Windows would lay it out, at two bytes a character plus a closing NUL, whatever
 * the width of wchar_t here. The size functions add such texts to a fixed record size, and the
 * multi-string pair converts between a name list and NUL-separated text.
 */
#include "platform/linux/services/service_texts.h"

namespace Platform::ServiceTexts {
namespace {

std::uint32_t TextBytes(const std::wstring& text) {
  return static_cast<std::uint32_t>((text.size() + 1) * 2);
}

// An absent text takes no room, but a present empty one still counts its NUL: 2 bytes.
std::uint32_t TextBytes(const std::optional<std::wstring>& text) {
  return text ? TextBytes(*text) : 0;
}

}  // namespace

std::vector<std::wstring> SplitMultiString(const wchar_t* text) {
  std::vector<std::wstring> names;
  if (text == nullptr) return names;
  while (*text != 0) {
    names.emplace_back(text);
    // Steps over the name and its NUL, so the caller's text must end with a second NUL.
    text += names.back().size() + 1;
  }
  return names;
}

std::wstring JoinMultiString(const std::vector<std::wstring>& names) {
  std::wstring text;
  for (const auto& name : names) {
    text += name;
    text += L'\0';
  }
  // {"A", "BC"} becomes A, NUL, B, C, NUL, NUL: six characters.
  if (!text.empty()) text += L'\0';
  return text;
}

std::uint32_t ConfigSize(const QUERY_SERVICE_CONFIG& config) {
  // The fixed record of a 64-bit process, then the texts.
  return 64 + TextBytes(config.lpBinaryPathName) + TextBytes(config.lpLoadOrderGroup) +
         static_cast<std::uint32_t>(config.lpDependencies.size() * 2 + 2) +
         TextBytes(config.lpServiceStartName) + TextBytes(config.lpDisplayName);
}

std::uint32_t Config2Size(std::uint32_t level, const SERVICE_CONFIG2& info) {
  switch (level) {
    case Win32::SERVICE_CONFIG_DESCRIPTION:
      return 8 + TextBytes(info.lpDescription);
    case Win32::SERVICE_CONFIG_FAILURE_ACTIONS:
      return 40 + TextBytes(info.lpRebootMsg) + TextBytes(info.lpCommand) +
             static_cast<std::uint32_t>(info.lpsaActions.size() * 8);
    default:
      return 4;
  }
}

std::uint32_t EnumEntrySize(const ENUM_SERVICE_STATUS& entry) {
  return 44 + TextBytes(entry.lpServiceName) + TextBytes(entry.lpDisplayName);
}

}  // namespace Platform::ServiceTexts
