#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/service_manager.h"

// Multi-strings and the byte sizes Windows reports for the service queries.
namespace Platform::ServiceTexts {

// The names of a multi-string (null gives none), ending at the empty item.
std::vector<std::wstring> SplitMultiString(const wchar_t* text);
// Each name closed by a NUL, the whole by a further NUL; empty for no names.
std::wstring JoinMultiString(const std::vector<std::wstring>& names);

std::uint32_t ConfigSize(const QUERY_SERVICE_CONFIG& config);
std::uint32_t Config2Size(std::uint32_t level, const SERVICE_CONFIG2& info);
std::uint32_t EnumEntrySize(const ENUM_SERVICE_STATUS& entry);

}  // namespace Platform::ServiceTexts
