#pragma once
#include <cstdint>

// Shared libraries loaded by full path (dlopen with RTLD_NOW | RTLD_LOCAL):
// LoadLibraryExW, GetProcAddress and FreeLibrary. There is no Windows search
// order here, so a bare or relative name is never searched for: it fails
// with ERROR_MOD_NOT_FOUND. The libraries a loaded one needs are found the
// host's way (already loaded ones by their soname first), which is how
// LOAD_WITH_ALTERED_SEARCH_PATH's "beside the library" works out when they
// are loaded from the same folder beforehand.
namespace Platform {

using HMODULE = void*;
using FARPROC = void*;

namespace Win32 {
inline constexpr std::uint32_t ERROR_MOD_NOT_FOUND = 126;
inline constexpr std::uint32_t ERROR_PROC_NOT_FOUND = 127;
inline constexpr std::uint32_t ERROR_BAD_EXE_FORMAT = 193;
}  // namespace Win32

inline constexpr std::uint32_t LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;

// A library by its full Windows path; flags other than the one above and a
// file handle are refused (ERROR_INVALID_PARAMETER). Null with the last
// error: ERROR_MOD_NOT_FOUND for a missing file or a name without a folder,
// ERROR_BAD_EXE_FORMAT for a file the loader refuses.
HMODULE LoadLibraryExW(const wchar_t* path, void* file, std::uint32_t flags) noexcept;
// A procedure by name; null with ERROR_PROC_NOT_FOUND. A shared object has
// no ordinals, so callers import by name.
FARPROC GetProcAddress(HMODULE module, const char* name) noexcept;
bool FreeLibrary(HMODULE module) noexcept;

}  // namespace Platform
