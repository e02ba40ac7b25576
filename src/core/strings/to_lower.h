#pragma once

#include <string>

namespace EnterpriseInstaller {

// A lower-case copy, each unit mapped by the classic locale's wide tolower.
std::wstring ToLower(const std::wstring& text);

}  // namespace EnterpriseInstaller
