#pragma once

// Placeholder formatting: "{0}", "{1}" ... in a template are replaced by the
// arguments, each converted to text of the template's width.

#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

namespace Common {

class Error;

// Replaces each placeholder ("{" digits "}") by the argument of that index.
// Inserted text is never scanned again; a "{" not followed by digits and "}"
// stays. An index beyond the arguments ends substitution: the rest of the
// template stays as it is.
std::wstring SubstitutePlaceholders(const std::wstring& format, const std::vector<std::wstring>& args);
std::string SubstitutePlaceholdersA(const std::string& format, const std::vector<std::string>& args);

// Argument conversions of Format; the type of `out` selects the width.
void ToFormatArg(std::wstring& out, const std::wstring& value);
void ToFormatArg(std::wstring& out, const wchar_t* value);
void ToFormatArg(std::wstring& out, const std::string& value);  // lenient UTF-8 decoding
void ToFormatArg(std::wstring& out, const char* value);         // lenient UTF-8 decoding
void ToFormatArg(std::wstring& out, bool value);
void ToFormatArg(std::wstring& out, long long value);
void ToFormatArg(std::wstring& out, unsigned long long value);
void ToFormatArg(std::wstring& out, const Error& value);  // full text of the chain
void ToFormatArg(std::string& out, const std::wstring& value);
void ToFormatArg(std::string& out, const wchar_t* value);
void ToFormatArg(std::string& out, const std::string& value);
void ToFormatArg(std::string& out, const char* value);
void ToFormatArg(std::string& out, bool value);
void ToFormatArg(std::string& out, long long value);
void ToFormatArg(std::string& out, unsigned long long value);
void ToFormatArg(std::string& out, const Error& value);  // full text of the chain

// Every other integer type goes to the 64-bit form of its signedness.
template <typename Text, std::integral T>
  requires(!std::same_as<T, bool>)
void ToFormatArg(Text& out, T value) {
  if constexpr (std::is_signed_v<T>) ToFormatArg(out, static_cast<long long>(value));
  else ToFormatArg(out, static_cast<unsigned long long>(value));
}

namespace detail {

template <typename Text, typename... Args>
std::vector<Text> FormatArgs(const Args&... args) {
  static_assert(sizeof...(Args) <= 4, "Format takes up to four arguments");
  std::vector<Text> texts(sizeof...(Args));
  [[maybe_unused]] std::size_t i = 0;
  (ToFormatArg(texts[i++], args), ...);
  return texts;
}

}  // namespace detail

template <typename... Args>
std::wstring Format(const std::wstring& format, const Args&... args) {
  return SubstitutePlaceholders(format, detail::FormatArgs<std::wstring>(args...));
}

template <typename... Args>
std::wstring Format(const wchar_t* format, const Args&... args) {
  return SubstitutePlaceholders(format ? format : L"", detail::FormatArgs<std::wstring>(args...));
}

template <typename... Args>
std::string Format(const std::string& format, const Args&... args) {
  return SubstitutePlaceholdersA(format, detail::FormatArgs<std::string>(args...));
}

template <typename... Args>
std::string Format(const char* format, const Args&... args) {
  return SubstitutePlaceholdersA(format ? format : "", detail::FormatArgs<std::string>(args...));
}

}  // namespace Common
