#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/registry/reg_value_data.h"
#include "core/registry/registry_errors.h"
#include "core/registry/win_reg_key.h"

// Open a key below a root key, or read or write one typed value, in one call.
// The view of every function is the 64-bit view unless it takes one.
namespace Common {

using Platform::HKEY;

// Opens path below root as WinRegKey::MakeRegKey does, never creating it; no
// path or an empty path gives the root key itself. view: 0 and 2 the 64-bit
// view, 3 the 32-bit view, 1 no view flag, anything else the 64-bit view.
Error OpenRegKey(std::unique_ptr<WinRegKey>& key, HKEY root, const wchar_t* path, bool readOnly, int view = 0);

Error OpenRegSubkey(HKEY root, const std::wstring& path, std::unique_ptr<RegKey>& key, bool readOnly);
// Creates the key when missing.
Error CreateRegSubkey(HKEY root, const std::wstring& path, std::unique_ptr<RegKey>& key);
Error OpenRegSubkeyIterator(HKEY root, const std::wstring& path, std::unique_ptr<RegKey::KeyIterator>& iterator,
                            bool readOnly);
// A missing key gives false and success; other errors come back with false.
Error RegKeyExists(HKEY root, const std::wstring& path, bool& exists);
// A missing key counts as deleted.
Error RegistryDeleteSubkey(HKEY root, const std::wstring& path);

Error ReadRegKeyValue(const RegKey& key, const std::wstring& name, RegValueData& value, bool expand = false);
Error WriteRegKeyValue(const RegKey& key, const std::wstring& name, const RegValueData& value, bool expand = false);
Error RegistryQueryValue(HKEY root, const std::wstring& path, const std::wstring& name, RegValueData& value,
                         bool expand = false);
// Creates the key when missing.
Error RegistryWriteValue(HKEY root, const std::wstring& path, const std::wstring& name, const RegValueData& value,
                         bool expand = false);

// Typed reads for T = std::uint32_t, std::wstring and std::vector<std::wstring>:
// the read's error unchanged, or 0x00BE0083 when the value has another shape.
// out is written only on success.
template <class T>
Error RegistryReadValue(HKEY root, const std::wstring& path, const std::wstring& name, T& out, bool expand = false);
template <class T>
Error RegistryReadValue(const RegKey& key, const std::wstring& name, T& out, bool expand = false);

extern template Error RegistryReadValue(HKEY, const std::wstring&, const std::wstring&, std::uint32_t&, bool);
extern template Error RegistryReadValue(HKEY, const std::wstring&, const std::wstring&, std::wstring&, bool);
extern template Error RegistryReadValue(HKEY, const std::wstring&, const std::wstring&, std::vector<std::wstring>&,
                                        bool);
extern template Error RegistryReadValue(const RegKey&, const std::wstring&, std::uint32_t&, bool);
extern template Error RegistryReadValue(const RegKey&, const std::wstring&, std::wstring&, bool);
extern template Error RegistryReadValue(const RegKey&, const std::wstring&, std::vector<std::wstring>&, bool);

}  // namespace Common
