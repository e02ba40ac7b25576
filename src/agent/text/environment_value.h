#pragma once
#include <optional>
#include <string>

// Variables of the process environment as Windows code sees it.
namespace Tlv {

// The value (UTF-8); nothing when the variable does not exist.
std::optional<std::string> ReadEnvironmentValue(const wchar_t* name);

// True when the variable exists and its value read as a decimal number
// (leading digits, as atoi reads them) is not 0.
bool EnvironmentFlagSet(const wchar_t* name);

}  // namespace Tlv
