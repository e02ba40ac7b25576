#pragma once

// The running program's path and names, as the logging texts show them.

#include <string>

namespace Logging {

// The folder of the running program, without a trailing separator.
std::string GetProgramFolder();
// The running program's file name, without its folder.
std::string GetProgramFileName();
// The text before its last '.', the whole text when it has none.
std::string StripExtension(const std::string& text);
// The program's file name without its extension; computed once.
const std::string& GetProcessName();

// Whether the character separates folders in a path ('/' or '\').
inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }
// The separator this system puts between a folder and a name.
inline constexpr char kPathSeparator = '/';

}  // namespace Logging
