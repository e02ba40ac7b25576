/*
 * Implements the registry, environment and system-information operations of the layer, and owns
 * its two process-wide objects. Most operations hand their arguments straight to the platform
 * function. The late-bound ones first look in a shared table of function pointers and take their
 * fallback when the entry is null. The table is consulted at each call, so a changed entry takes
 * effect with the next one.
 */
#include "core/windows_layer/windows_layer.h"

#include "platform/machine/environment.h"

namespace Windows {
namespace {

// The system this program runs on has the registry view functions and the
// native system information, but no file-system redirection.
LateBoundFunctions BindAtStart() {
  // The two redirection entries keep their null default, so the Wow64 operations below take their
  // fallback.
  LateBoundFunctions bound;
  bound.regDeleteKeyEx = &Platform::RegDeleteKeyEx;
  bound.getNativeSystemInfo = &Platform::GetNativeSystemInfo;
  return bound;
}

}  // namespace

LateBoundFunctions& GetLateBoundFunctions() noexcept {
  // Filled once, by the first call, even when several threads arrive together. The reference is to
  // the table itself, and later writes to its entries are not synchronised here.
  static LateBoundFunctions bound = BindAtStart();
  return bound;
}

// The object is a static local, made on first use; callers must not delete the pointer.
LayerNT* GetLayerNT() noexcept {
  static LayerNT layer;
  return &layer;
}

LayerNT::~LayerNT() = default;

// Like the other registry operations here, it reports through the returned status and passes the
// caller's pointers on unchecked.
LSTATUS LayerNT::RegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD options, REGSAM desired,
                               HKEY* result) {
  return Platform::RegOpenKeyEx(key, subKey, options, desired, result);
}

LSTATUS LayerNT::RegCreateKeyExW(HKEY key, const wchar_t* subKey, DWORD reserved, wchar_t* className,
                                 DWORD options, REGSAM desired,
                                 const Platform::SECURITY_ATTRIBUTES* security, HKEY* result,
                                 DWORD* disposition) {
  return Platform::RegCreateKeyEx(key, subKey, reserved, className, options, desired, security, result,
                                  disposition);
}

LSTATUS LayerNT::RegEnumKeyExW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* reserved,
                               wchar_t* className, DWORD* classLength, std::uint64_t* lastWriteTime) {
  return Platform::RegEnumKeyEx(key, index, name, nameLength, reserved, className, classLength,
                                lastWriteTime);
}

LSTATUS LayerNT::RegEnumValueW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* reserved,
                               DWORD* type, std::uint8_t* data, DWORD* dataSize) {
  return Platform::RegEnumValue(key, index, name, nameLength, reserved, type, data, dataSize);
}

// Also the fallback of RegDeleteKeyExW.
LSTATUS LayerNT::RegDeleteKeyW(HKEY key, const wchar_t* subKey) {
  return Platform::RegDeleteKey(key, subKey);
}

LSTATUS LayerNT::RegSetValueExW(HKEY key, const wchar_t* name, DWORD reserved, DWORD type,
                                const std::uint8_t* data, DWORD dataSize) {
  return Platform::RegSetValueEx(key, name, reserved, type, data, dataSize);
}

LSTATUS LayerNT::RegQueryValueExW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type,
                                  std::uint8_t* data, DWORD* dataSize) {
  return Platform::RegQueryValueEx(key, name, reserved, type, data, dataSize);
}

LSTATUS LayerNT::RegGetValueW(HKEY key, const wchar_t* subKey, const wchar_t* value, DWORD flags, DWORD* type,
                              std::uint8_t* data, DWORD* dataSize) {
  return Platform::RegGetValue(key, subKey, value, flags, type, data, dataSize);
}

LSTATUS LayerNT::RegDeleteValueW(HKEY key, const wchar_t* name) { return Platform::RegDeleteValue(key, name); }

DWORD LayerNT::ExpandEnvironmentStringsW(const wchar_t* source, wchar_t* destination, DWORD size) {
  return Platform::ExpandEnvironmentStrings(source, destination, size);
}

LSTATUS LayerNT::RegDeleteKeyExW(HKEY key, const wchar_t* subKey, REGSAM desired, DWORD reserved) {
  // The entry is copied to a local, so the pointer tested is the pointer called. The fallback goes
  // through the virtual RegDeleteKeyW, so a derived class that overrides it is respected.
  if (const auto bound = GetLateBoundFunctions().regDeleteKeyEx) return bound(key, subKey, desired, reserved);
  return RegDeleteKeyW(key, subKey);
}

// Without the function, oldValue is not written, so a caller must check the result before using or
// reverting it.
BOOL LayerNT::Wow64DisableWow64FsRedirection(void** oldValue) {
  if (const auto bound = GetLateBoundFunctions().wow64DisableFsRedirection) return bound(oldValue);
  return 0;
}

BOOL LayerNT::Wow64RevertWow64FsRedirection(void* oldValue) {
  if (const auto bound = GetLateBoundFunctions().wow64RevertFsRedirection) return bound(oldValue);
  return 0;
}

// info must not be null: both branches dereference it to pass a reference. There is no result, as
// one of the two functions is called in either case.
void LayerNT::GetNativeSystemInfo(SYSTEM_INFO* info) {
  if (const auto bound = GetLateBoundFunctions().getNativeSystemInfo)
    bound(*info);
  else
    Platform::GetSystemInfo(*info);
}

}  // namespace Windows
