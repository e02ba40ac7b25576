#pragma once
#include <cstdint>

#include "platform/registry.h"
#include "platform/system_info.h"

// The core library's indirection over the wide-character system functions
// that its Windows helpers use (registry, environment expansion, system
// information, file-system redirection): one process-wide object whose
// operations each forward to one function with the same arguments and
// result. Functions that older systems lack are bound by name when the
// process starts; a missing one falls back as its operation says.
namespace Windows {

using DWORD = std::uint32_t;
using BOOL = int;
using Platform::HKEY;
using Platform::LSTATUS;
using Platform::REGSAM;

class LayerNT {
 public:
  virtual ~LayerNT();
  virtual LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD options, REGSAM desired,
                                HKEY* result);
  virtual LSTATUS RegCreateKeyExW(HKEY key, const wchar_t* subKey, DWORD reserved, wchar_t* className,
                                  DWORD options, REGSAM desired,
                                  const Platform::SECURITY_ATTRIBUTES* security, HKEY* result,
                                  DWORD* disposition);
  virtual LSTATUS RegEnumKeyExW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength,
                                DWORD* reserved, wchar_t* className, DWORD* classLength,
                                std::uint64_t* lastWriteTime);
  virtual LSTATUS RegEnumValueW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength,
                                DWORD* reserved, DWORD* type, std::uint8_t* data, DWORD* dataSize);
  virtual LSTATUS RegDeleteKeyW(HKEY key, const wchar_t* subKey);
  virtual LSTATUS RegSetValueExW(HKEY key, const wchar_t* name, DWORD reserved, DWORD type,
                                 const std::uint8_t* data, DWORD dataSize);
  virtual LSTATUS RegQueryValueExW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type,
                                   std::uint8_t* data, DWORD* dataSize);
  virtual LSTATUS RegDeleteValueW(HKEY key, const wchar_t* name);
  virtual DWORD ExpandEnvironmentStringsW(const wchar_t* source, wchar_t* destination, DWORD size);
  // Late-bound; without the function, RegDeleteKeyW(key, subKey) (the access
  // mask and reserved argument are dropped).
  virtual LSTATUS RegDeleteKeyExW(HKEY key, const wchar_t* subKey, REGSAM desired, DWORD reserved);
  // Late-bound; without the functions, FALSE and nothing changes.
  virtual BOOL Wow64DisableWow64FsRedirection(void** oldValue);
  virtual BOOL Wow64RevertWow64FsRedirection(void* oldValue);
  // Late-bound; without the function, GetSystemInfo.
  virtual void GetNativeSystemInfo(Platform::SYSTEM_INFO* info);
};

// The process-wide layer, usable from the end of static initialisation to
// the start of static destruction.
LayerNT* GetLayerNT() noexcept;

// The functions bound by name at start-up; null when the system lacks one.
// Tests clear entries to play a system without them.
struct LateBoundFunctions {
  LSTATUS (*regDeleteKeyEx)(HKEY, const wchar_t*, REGSAM, DWORD) = nullptr;
  BOOL (*wow64DisableFsRedirection)(void**) = nullptr;
  BOOL (*wow64RevertFsRedirection)(void*) = nullptr;
  void (*getNativeSystemInfo)(Platform::SYSTEM_INFO&) = nullptr;
};
LateBoundFunctions& GetLateBoundFunctions() noexcept;

}  // namespace Windows
