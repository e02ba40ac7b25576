#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/ascii_text.h"

// Small text helpers of the installer engine: GUIDs, versions, lists, paths.
namespace Platform::MsiEngine {

// "{12345678-9ABC-DEF0-1234-56789ABCDEF0}" packed the Windows Installer way
// (each group reversed, the last eight bytes nibble-swapped); false when the
// text is no braced GUID.
bool PackGuid(std::wstring_view guid, std::wstring& packed);
bool UnpackGuid(std::wstring_view packed, std::wstring& guid);

// Whether the list holds the name, ignoring ASCII case.
bool ContainsNoCase(const std::vector<std::wstring>& list, std::wstring_view name);

// "1.2.3" or "1.2.3.4" (missing fields 0); false for anything else.
bool ParseVersion(std::wstring_view text, std::array<std::uint32_t, 4>& version);
// Compares the first three fields, as the installer does; a malformed
// version sorts lowest.
int CompareVersions(std::wstring_view a, std::wstring_view b);

// Items of a separated list, without empty ones.
std::vector<std::wstring> SplitList(std::wstring_view text, wchar_t separator);

// The host path of a package or log path: a host path ("/...") as it is,
// anything else through the drive map. False when the map refuses it.
bool ToHostPath(std::wstring_view path, std::string& host);

// Lower-case hex digits of random bytes; empty when the generator fails.
std::string RandomHex(std::size_t bytes);

// "hh:mm:ss" and "YYYYMMDD" of the local time now.
std::wstring ClockText();
std::wstring DateText();

}  // namespace Platform::MsiEngine
