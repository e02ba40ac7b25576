// The Windows layer: loading modules (apart from the process functions,
// whose platform header names some of the same errors).
#include "core/windows_layer/windows_layer.h"

#include "platform/loader/dynamic_library.h"

namespace Windows {

HMODULE LayerNT::LoadLibraryW(const wchar_t* path) { return Platform::LoadLibraryExW(path, nullptr, 0); }

HMODULE LayerNT::LoadLibraryExW(const wchar_t* path, HANDLE file, DWORD flags) {
  return Platform::LoadLibraryExW(path, file, flags);
}

}  // namespace Windows
