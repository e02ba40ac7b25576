#pragma once

// CallerLocation: where a logging call was made, taken as a defaulted
// argument so it names the caller. It is std::source_location wherever the
// compiler gives libstdc++ what that needs; clang 14 (the compiler of the
// fuzz build) lacks __builtin_source_location, so there the same accessors
// are filled from the older per-item builtins, which also name the caller
// when used as default arguments. The function name is then unqualified.

#include <cstdint>
#include <source_location>

namespace Logging {

#if defined(__cpp_lib_source_location)
using CallerLocation = std::source_location;
#else
class CallerLocation {
 public:
  static constexpr CallerLocation current(const char* file = __builtin_FILE(),
                                          const char* function = __builtin_FUNCTION(),
                                          std::uint_least32_t line = __builtin_LINE(),
                                          std::uint_least32_t column = __builtin_COLUMN()) noexcept {
    CallerLocation location;
    location.file_ = file;
    location.function_ = function;
    location.line_ = line;
    location.column_ = column;
    return location;
  }
  constexpr CallerLocation() noexcept = default;
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return column_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  std::uint_least32_t line_ = 0;
  std::uint_least32_t column_ = 0;
};
#endif

}  // namespace Logging
