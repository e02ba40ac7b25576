#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The property command line of an installation: NAME=value pairs separated
// by blanks; a value in double quotes may hold blanks, and "" inside it
// stands for one quote.
namespace Platform::MsiEngine {

using PropertyList = std::vector<std::pair<std::wstring, std::wstring>>;

// False for a pair without "=", an empty or malformed name, or an open quote.
bool ParseCommandLine(std::wstring_view text, PropertyList& properties);

// The command line again, quoting values that need it; values of the
// properties an MsiHiddenProperties list hides are written as "*****".
std::wstring FormatCommandLine(const PropertyList& properties, std::wstring_view hiddenProperties);

}  // namespace Platform::MsiEngine
