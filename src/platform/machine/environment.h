#pragma once
#include <cstdint>

// The process environment as Windows code sees it: the machine's system
// variables (HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment)
// and those Windows derives from the machine (SystemRoot, ProgramFiles,
// COMPUTERNAME, USERNAME, ...), then the host's variables for names the
// machine does not set. Names compare without case. The block is made on
// first use; SetEnvironmentVariable changes it, never the host's environment.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_ENVVAR_NOT_FOUND = 203;
}  // namespace Win32

// Replaces each %NAME% of a defined variable; other text, undefined names
// and lone "%" stay. Returns the characters needed including the NUL; the
// result is written only when size is enough.
std::uint32_t ExpandEnvironmentStrings(const wchar_t* source, wchar_t* destination,
                                       std::uint32_t size);

// The value's length without the NUL when it fits in size characters, else
// the size needed with the NUL; 0 with ERROR_ENVVAR_NOT_FOUND when unset.
std::uint32_t GetEnvironmentVariable(const wchar_t* name, wchar_t* buffer, std::uint32_t size);

// Sets the variable; a null value removes it.
bool SetEnvironmentVariable(const wchar_t* name, const wchar_t* value);

}  // namespace Platform
