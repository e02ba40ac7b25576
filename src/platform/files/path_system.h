#pragma once
#include <cstdint>
#include <string>

#include "platform/system/last_error.h"

// The process's paths in their Windows forms (drive map: platform/files/drive_map.h),
// shaped like GetCurrentDirectoryW, SetCurrentDirectoryW, GetModuleFileNameW,
// GetTempPathW and GetLongPathNameW. Buffer sizes are in characters: a call
// that fits answers the length without the NUL; one that does not fit
// answers the size needed with the NUL and writes nothing.
namespace Platform {

std::uint32_t GetCurrentDirectoryW(std::uint32_t size, wchar_t* buffer);

// Changes the host's current directory to the folder of a Windows path.
bool SetCurrentDirectoryW(const wchar_t* path);

// The program file's Windows path (module must be null: the program itself).
// A buffer that is too small receives the path cut to size - 1 characters
// with ERROR_INSUFFICIENT_BUFFER, and the answer is size.
std::uint32_t GetModuleFileNameW(const void* module, wchar_t* buffer, std::uint32_t size);

// The host path of the program file; empty when unknown.
std::string GetProgramPath();

// The temporary folder with a trailing backslash: the first of TMP, TEMP,
// USERPROFILE (platform/machine/environment.h) that is set, made absolute, else the
// Windows folder.
std::uint32_t GetTempPathW(std::uint32_t size, wchar_t* buffer);

// The system folder: SystemRoot (the machine's, else C:\Windows) followed by
// "\system32".
std::uint32_t GetSystemDirectoryW(wchar_t* buffer, std::uint32_t size);

// The path when it exists (names have no short forms here, so the long form
// is the path itself); 0 with ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND.
std::uint32_t GetLongPathNameW(const wchar_t* path, wchar_t* buffer, std::uint32_t size);

}  // namespace Platform
