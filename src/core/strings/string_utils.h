#pragma once

// Small string helpers shared across the program.

#include <cstddef>
#include <string>
#include <vector>

namespace Common {

// Cuts at every separator; empty parts are kept, so n separators give n + 1
// parts and an empty string gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator);
std::vector<std::wstring> SplitString(const std::wstring& text, wchar_t separator);

// Replaces every occurrence of `search`; inserted text is never searched
// again. An empty `search` returns the subject unchanged.
std::string ReplaceAll(const std::string& subject, const std::string& search, const std::string& replacement);

// snprintf that always terminates the buffer (when capacity > 0) and returns
// the length the whole text needs, also when it did not fit.
int SafeSnprintf(char* buffer, std::size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A copy without leading and trailing ASCII white space (space, TAB, LF, VT,
// FF, CR); a unit or byte of 128 or more ends the trimming on its side.
std::wstring Trim(const std::wstring& text);
std::string TrimA(const std::string& text);

// Maps the text in place to lower or upper case, unit by unit (surrogates are
// left alone). Returns false and leaves the text unchanged when the mapping
// is unavailable.
bool ToLower(std::wstring& text);
bool ToUpper(std::wstring& text);

// A one-character wide text from a narrow character (decoded as UTF-8, so a
// byte of 128 or more gives U+FFFD).
std::wstring CharToWString(char c);

}  // namespace Common
