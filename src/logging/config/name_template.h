#pragma once

// The placeholder template of file names and message prefixes: "{pid}",
// "{pname}", "{date}" and "{target}" are replaced where enabled; every other
// character, a disabled placeholder included, is copied unchanged.

#include <cstdint>
#include <string>

namespace Logging {

inline constexpr std::uint32_t PLACEHOLDER_PID = 1;
inline constexpr std::uint32_t PLACEHOLDER_PNAME = 2;
inline constexpr std::uint32_t PLACEHOLDER_DATE = 4;
inline constexpr std::uint32_t PLACEHOLDER_TARGET = 8;
inline constexpr std::uint32_t PLACEHOLDER_ALL = 0xF;

// {pid}: the process id; {pname}: the program's name without its extension;
// {date}: the local time now as 2024-03-07-14-05-09; {target}: the target
// text, "0" when it is null. `disabledMet` (when given) receives the bits of
// the placeholders that were met but not enabled.
std::string ExpandNameTemplate(const std::string& text, std::uint32_t enabled, const char* target,
                               std::uint32_t* disabledMet = nullptr);

}  // namespace Logging
