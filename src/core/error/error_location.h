#pragma once

// Where an error was made. COMMON_ERROR_LOCATION gives the location of the
// place where it is written; everything in it is computed at compile time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Common {

struct ErrorLocation {
  // A constant per source file plus the line: id minus line names the file.
  std::uint64_t id = 0;
  // Static texts: the source path as the build recorded it, and the qualified
  // function name. Null when unknown.
  const char* file = nullptr;
  const char* function = nullptr;
  std::uint32_t line = 0;
};

namespace detail {

// Lines live in the low bits; the file's hash fills the rest.
inline constexpr std::uint64_t kLocationLineBits = 20;

constexpr std::uint64_t FileLocationBase(const char* path) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (; *path != '\0'; ++path) {
    hash = (hash ^ static_cast<unsigned char>(*path)) * 1099511628211ull;
  }
  return hash & ~((std::uint64_t{1} << kLocationLineBits) - 1);
}

template <std::size_t N>
struct FunctionName {
  char text[N]{};
};

}  // namespace detail

// Cuts the qualified name out of a pretty function signature:
// "static Common::Error Common::Error::AddHResult(uint32_t)" gives
// "Common::Error::AddHResult"; a lambda is named after the function around it.
// The answer is a part of `pretty`, so it is not NUL-terminated.
constexpr std::string_view QualifiedFunctionName(std::string_view pretty) {
  std::size_t end = pretty.size();
  for (const std::string_view tail : {std::string_view(" [with "), std::string_view("::<lambda")}) {
    end = std::min(end, pretty.substr(0, end).find(tail));
  }
  // Drop the parameter list and qualifiers after it.
  std::size_t close = end;
  while (close > 0 && pretty[close - 1] != ')') --close;
  if (close > 0) {
    int depth = 0;
    for (std::size_t i = close; i > 0; --i) {
      char c = pretty[i - 1];
      if (c == ')') ++depth;
      if (c == '(' && --depth == 0) {
        end = i - 1;
        break;
      }
    }
  }
  // The name starts after the last blank outside brackets (return type before it).
  std::size_t begin = 0;
  int depth = 0;
  for (std::size_t i = end; i > 0; --i) {
    char c = pretty[i - 1];
    if (c == '>' || c == ')') ++depth;
    if ((c == '<' || c == '(') && depth > 0) --depth;
    if (c == ' ' && depth == 0) {
      begin = i;
      break;
    }
  }
  return pretty.substr(begin, end - begin);
}

namespace detail {

// QualifiedFunctionName as a static NUL-terminated text.
template <std::size_t N>
constexpr FunctionName<N> QualifiedFunctionName(const char (&pretty)[N]) {
  const std::string_view name = ::Common::QualifiedFunctionName(std::string_view(pretty, N - 1));
  FunctionName<N> result{};
  for (std::size_t i = 0; i < name.size(); ++i) result.text[i] = name[i];
  return result;
}

template <auto Value>
struct StaticValue {
  static constexpr auto value = Value;
};

}  // namespace detail
}  // namespace Common

#define COMMON_ERROR_LOCATION                                                                  \
  (::Common::ErrorLocation{                                                                    \
      ::Common::detail::StaticValue<::Common::detail::FileLocationBase(__FILE__)>::value +     \
          static_cast<std::uint64_t>(__LINE__),                                                \
      __FILE__,                                                                                \
      ::Common::detail::StaticValue<::Common::detail::QualifiedFunctionName(                   \
          __PRETTY_FUNCTION__)>::value.text,                                                   \
      static_cast<std::uint32_t>(__LINE__)})
