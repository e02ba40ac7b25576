#pragma once
#include <cstdint>

#include "platform/system/last_error.h"
#include "platform/security/token_access.h"

// The registry of the emulated machine, shaped like the Win32 registry API.
// Keys live in the machine database: roots HKEY_LOCAL_MACHINE, HKEY_USERS,
// HKEY_CURRENT_USER (HKEY_USERS\<SID of the process token's user>) and
// HKEY_CLASSES_ROOT (HKEY_LOCAL_MACHINE\SOFTWARE\Classes). Names compare
// without case and keep the case they were created with. Values are typed
// raw bytes kept exactly as written (strings are UTF-16LE). Subkeys are listed
// in Windows order (by upper-cased name), values in creation order.
//
// On a 64-bit machine KEY_WOW64_32KEY selects the 32-bit view, in which
// HKEY_LOCAL_MACHINE\SOFTWARE\X is SOFTWARE\WOW6432Node\X; without it (or with
// KEY_WOW64_64KEY) the 64-bit view is used.
//
// Every key has an owner and a DACL, checked against the effective token
// (platform/security/token.h) when the key is opened; a handle then allows what was
// granted. Functions return Win32 codes as Windows does: ERROR_FILE_NOT_FOUND
// for a missing key or value, ERROR_ACCESS_DENIED, ERROR_MORE_DATA with the
// size needed, ERROR_NO_MORE_ITEMS at the end of a listing, ERROR_KEY_DELETED
// on a handle whose key was deleted, ERROR_INVALID_HANDLE. Lengths of names
// are in characters, of data in bytes.
namespace Platform {

struct RegistryKeyTag;
using HKEY = RegistryKeyTag*;
using LSTATUS = std::uint32_t;
using REGSAM = std::uint32_t;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t{0x80000003});

namespace Win32 {
inline constexpr std::uint32_t ERROR_BAD_PATHNAME = 161;
inline constexpr std::uint32_t ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr std::uint32_t ERROR_KEY_DELETED = 1018;
inline constexpr std::uint32_t ERROR_UNSUPPORTED_TYPE = 1630;

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr std::uint32_t REG_LINK = 6;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_RESOURCE_LIST = 8;
inline constexpr std::uint32_t REG_FULL_RESOURCE_DESCRIPTOR = 9;
inline constexpr std::uint32_t REG_RESOURCE_REQUIREMENTS_LIST = 10;
inline constexpr std::uint32_t REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_WOW64_RES = 0x0300;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_EXECUTE = 0x20019;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// RegGetValue's flags: the types it accepts, the view of the subkey.
inline constexpr std::uint32_t RRF_RT_REG_NONE = 0x00000001;
inline constexpr std::uint32_t RRF_RT_REG_SZ = 0x00000002;
inline constexpr std::uint32_t RRF_RT_REG_EXPAND_SZ = 0x00000004;
inline constexpr std::uint32_t RRF_RT_REG_BINARY = 0x00000008;
inline constexpr std::uint32_t RRF_RT_REG_DWORD = 0x00000010;
inline constexpr std::uint32_t RRF_RT_REG_MULTI_SZ = 0x00000020;
inline constexpr std::uint32_t RRF_RT_REG_QWORD = 0x00000040;
inline constexpr std::uint32_t RRF_RT_ANY = 0x0000FFFF;
inline constexpr std::uint32_t RRF_SUBKEY_WOW6464KEY = 0x00010000;
inline constexpr std::uint32_t RRF_SUBKEY_WOW6432KEY = 0x00020000;
inline constexpr std::uint32_t RRF_NOEXPAND = 0x10000000;

inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr std::uint32_t REG_OPTION_VOLATILE = 1;

inline constexpr std::uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr std::uint32_t REG_OPENED_EXISTING_KEY = 2;

// Longest key name component and value name, in characters.
inline constexpr std::uint32_t kMaxKeyNameLength = 255;
inline constexpr std::uint32_t kMaxValueNameLength = 16383;
}  // namespace Win32

// SECURITY_ATTRIBUTES of a new key: its descriptor, or none for the default
// (owner from the token, DACL inherited from the parent).
struct SECURITY_ATTRIBUTES {
  const SecurityDescriptor* securityDescriptor = nullptr;
  bool inheritHandle = false;
};

// subKey null or empty opens a new handle to key itself.
LSTATUS RegOpenKeyEx(HKEY key, const wchar_t* subKey, std::uint32_t options, REGSAM desired,
                     HKEY* result);

// Opens the key, creating each missing level (KEY_CREATE_SUB_KEY on the
// parent is needed); disposition tells whether the last level was made.
LSTATUS RegCreateKeyEx(HKEY key, const wchar_t* subKey, std::uint32_t reserved,
                       const wchar_t* className, std::uint32_t options, REGSAM desired,
                       const SECURITY_ATTRIBUTES* security, HKEY* result,
                       std::uint32_t* disposition);

LSTATUS RegCloseKey(HKEY key);

// type, data and dataSize may each be null; with data null and dataSize set,
// only the size is returned. A too small buffer gives ERROR_MORE_DATA with
// the size needed in *dataSize. name null or empty is the default value.
LSTATUS RegQueryValueEx(HKEY key, const wchar_t* name, std::uint32_t* reserved,
                        std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataSize);

// Opens subKey below key (null or empty: key itself) for KEY_QUERY_VALUE,
// reads the value as RegQueryValueEx does and closes it again, all on one
// snapshot of the registry: a writer changing the key meanwhile is seen
// wholly or not at all. flags name the accepted types (RRF_RT_*; a value of
// another type gives ERROR_UNSUPPORTED_TYPE) and may select the subkey's view
// (RRF_SUBKEY_WOW6432KEY, RRF_SUBKEY_WOW6464KEY). REG_EXPAND_SZ data comes
// back as stored, as with RRF_NOEXPAND. No accepted type, or another flag,
// gives ERROR_INVALID_PARAMETER.
LSTATUS RegGetValue(HKEY key, const wchar_t* subKey, const wchar_t* value, std::uint32_t flags,
                    std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataSize);

LSTATUS RegSetValueEx(HKEY key, const wchar_t* name, std::uint32_t reserved, std::uint32_t type,
                      const std::uint8_t* data, std::uint32_t dataSize);

LSTATUS RegDeleteValue(HKEY key, const wchar_t* name);

// Deletes a key that has no subkeys (one with subkeys gives
// ERROR_ACCESS_DENIED); DELETE access on it is needed. desired carries the
// view flags.
LSTATUS RegDeleteKeyEx(HKEY key, const wchar_t* subKey, REGSAM desired, std::uint32_t reserved);
LSTATUS RegDeleteKey(HKEY key, const wchar_t* subKey);

// Deletes the subkey with everything below it; with subKey null, the
// subkeys and values of key itself.
LSTATUS RegDeleteTree(HKEY key, const wchar_t* subKey);

// name receives the index-th subkey; *nameLength is the buffer size on entry
// and the length without the NUL on return. className and lastWriteTime
// (FILETIME units) may be null.
LSTATUS RegEnumKeyEx(HKEY key, std::uint32_t index, wchar_t* name, std::uint32_t* nameLength,
                     std::uint32_t* reserved, wchar_t* className, std::uint32_t* classLength,
                     std::uint64_t* lastWriteTime);

LSTATUS RegEnumValue(HKEY key, std::uint32_t index, wchar_t* name, std::uint32_t* nameLength,
                     std::uint32_t* reserved, std::uint32_t* type, std::uint8_t* data,
                     std::uint32_t* dataSize);

// Any out parameter may be null. Lengths of names and classes in characters
// without the NUL, of values in bytes.
LSTATUS RegQueryInfoKey(HKEY key, wchar_t* className, std::uint32_t* classLength,
                        std::uint32_t* reserved, std::uint32_t* subKeys,
                        std::uint32_t* maxSubKeyLength, std::uint32_t* maxClassLength,
                        std::uint32_t* values, std::uint32_t* maxValueNameLength,
                        std::uint32_t* maxValueLength, std::uint32_t* securityDescriptorSize,
                        std::uint64_t* lastWriteTime);

// The parts of the key's descriptor that information selects
// (OWNER_SECURITY_INFORMATION, DACL_SECURITY_INFORMATION); READ_CONTROL needed.
LSTATUS RegGetKeySecurity(HKEY key, std::uint32_t information, SecurityDescriptor& descriptor);

// Replaces the selected parts: the DACL needs WRITE_DAC, the owner
// WRITE_OWNER and must be the token's user or one of its groups
// (ERROR_INVALID_OWNER otherwise).
LSTATUS RegSetKeySecurity(HKEY key, std::uint32_t information, const SecurityDescriptor& descriptor);

}  // namespace Platform
