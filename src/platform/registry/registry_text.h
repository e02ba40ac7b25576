#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

// Registry paths and .reg files as text, as the `reg` command and the
// registry editor write them ("Windows Registry Editor Version 5.00").
namespace Platform {

// Splits "HKLM\SOFTWARE\X" (roots HKLM, HKCU, HKCR, HKU or their full
// names, any case) into the root key, its full name and the path below it.
// False for another root or a remote "\\machine\..." path.
bool ParseRegistryPath(std::wstring_view path, HKEY& root, std::wstring& rootName, std::wstring& subKey);

// The .reg text of the key and everything below it (CR LF line ends, long
// hex lines wrapped at 80 columns). view is KEY_WOW64_32KEY, KEY_WOW64_64KEY
// or 0. Returns a Win32 code; ERROR_INVALID_DATA for a value name with a
// line break, which the format cannot hold.
LSTATUS ExportRegistryText(const std::wstring& path, REGSAM view, std::wstring& text);

// Applies .reg text: "[key]" creates a key, "[-key]" deletes a tree,
// "name"=data sets a value, "name"=- deletes one. Stops at the first error:
// ERROR_INVALID_DATA for a malformed line (its number in errorLine, from 1),
// else the Win32 code of the registry call.
LSTATUS ImportRegistryText(std::wstring_view text, REGSAM view, std::size_t* errorLine);

// A .reg file's bytes: UTF-16LE with a byte-order mark.
std::string EncodeRegFile(const std::wstring& text);
// Decodes UTF-16LE (with its mark) or UTF-8 bytes; false for an odd UTF-16 length.
bool DecodeRegFile(const std::string& bytes, std::wstring& text);

}  // namespace Platform
