#pragma once

// Splitting a command line into arguments.

#include <memory>
#include <string>
#include <vector>

#include "core/strings/token_enumerator.h"

namespace Common {

// Windows mode follows the Windows C runtime: blanks separate arguments,
// double quotes group ("" inside quotes is a literal quote), 2n backslashes
// before a quote give n backslashes and a quoting quote, 2n+1 give n and a
// literal quote, other backslashes are literal. The shell-like mode adds
// single quotes and backslash escapes.
inline constexpr int kCommandLineWindowsMode = 0;
inline constexpr int kCommandLineShellMode = 1;

// The arguments of the text in order. Throws Common::Error 10 on an
// unterminated quote or (shell-like mode) a trailing escape.
std::unique_ptr<TokenEnumerator> TokenizeCommandLine(const wchar_t* text, int mode);

// The same as a vector.
std::vector<std::wstring> SplitCommandLine(const std::wstring& text, int mode = kCommandLineWindowsMode);

}  // namespace Common
