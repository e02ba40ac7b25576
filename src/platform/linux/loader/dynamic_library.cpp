/*
 * Offers Win32-style library loading on top of dlopen, dlsym and dlclose, reporting failures
 * through the last-error code. LoadLibraryExW goes through Load, which checks the arguments, maps
 * the Windows path to a host path and opens that file. The HMODULE is the dlopen handle itself, so
 * GetProcAddress and FreeLibrary pass it straight on.
 */
#include "platform/loader/dynamic_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/files/drive_map.h"
#include "platform/system/last_error.h"

namespace Platform {

namespace {

// Only a full path names a library: a drive path or a UNC path.
bool IsFullPath(std::wstring_view path) {
  // "C:\a.dll" passes; "C:a.dll" does not, as it depends on a current directory.
  const bool drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  const bool unc = path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') && path[0] == path[1];
  return drive || unc;
}

HMODULE Load(const wchar_t* path, void* file, std::uint32_t flags) {
  if (path == nullptr || file != nullptr || (flags & ~LOAD_WITH_ALTERED_SEARCH_PATH) != 0) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string host;
  // The access check tells a missing file from one that dlopen refuses, which gets
  // ERROR_BAD_EXE_FORMAT below.
  if (!IsFullPath(path) || !WindowsPathToHost(path, host) || ::access(host.c_str(), F_OK) != 0) {
    SetLastError(Win32::ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // RTLD_NOW makes unresolved symbols fail here rather than at a later call.
  HMODULE module = ::dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) SetLastError(Win32::ERROR_BAD_EXE_FORMAT);
  return module;
}

}  // namespace

HMODULE LoadLibraryExW(const wchar_t* path, void* file, std::uint32_t flags) noexcept {
  try {
    return Load(path, file, flags);
  } catch (...) {
    SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

FARPROC GetProcAddress(HMODULE module, const char* name) noexcept {
  if (module == nullptr || name == nullptr) {
    SetLastError(Win32::ERROR_INVALID_HANDLE);
    return nullptr;
  }
  FARPROC procedure = ::dlsym(module, name);
  if (procedure == nullptr) SetLastError(Win32::ERROR_PROC_NOT_FOUND);
  return procedure;
}

bool FreeLibrary(HMODULE module) noexcept {
  if (module == nullptr || ::dlclose(module) != 0) {
    SetLastError(Win32::ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

}  // namespace Platform
