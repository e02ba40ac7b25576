#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The cluster description under HKLM\Cluster (see platform/cluster/cluster.h), read
// afresh on every call. Reads answer a Win32 code; a missing key or value is
// ERROR_FILE_NOT_FOUND.
namespace Platform::ClusterDescription {

inline const std::wstring kRoot = L"SYSTEM\\Cluster";

std::uint32_t ReadText(const std::wstring& key, const wchar_t* name, std::wstring& value);
std::uint32_t ReadTexts(const std::wstring& key, const wchar_t* name, std::vector<std::wstring>& values);
std::uint32_t ReadNumber(const std::wstring& key, const wchar_t* name, std::uint32_t& value);
std::uint32_t ListSubkeys(const std::wstring& key, std::vector<std::wstring>& names);
// 0 when the key exists.
std::uint32_t KeyExists(const std::wstring& key);

}  // namespace Platform::ClusterDescription
