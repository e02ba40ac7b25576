#pragma once

// Building a command line from arguments, the inverse of SplitCommandLine in
// Windows mode.

#include <string>
#include <vector>

namespace Common {

// The argument as it must be written so that splitting gives it back:
// unchanged when it has no blank or double quote and is not empty, else in
// double quotes with backslashes doubled before a quote and at the end.
// An argument holds no zero unit.
std::wstring QuoteCommandLineArgument(const std::wstring& argument);
// The argument in double quotes whether it needs them or not, escaped as
// above.
std::wstring EncloseCommandLineArgument(const std::wstring& argument);

// The arguments quoted and joined with one blank.
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace Common
