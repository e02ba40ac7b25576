#pragma once

#include <string>

namespace Common {

// The value of a process environment variable; empty when it is not set or
// the name is null or 32,767 characters or longer.
std::wstring GetEnvVariable(const wchar_t* name);

}  // namespace Common
