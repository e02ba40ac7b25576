#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/error/error.h"
#include "core/registry/registry_key.h"
#include "discovery/common/optional.h"

// Two registry questions of the prerequisite checks: does a key exist, and
// which DWORD does a value hold when it is there at all.
namespace DedIzeriz {

inline constexpr std::uint32_t kRegistryKeyUnreadable = 0x15D03ED;

// True when the key opens for reading in the key object's root and view,
// false when it is missing; any other result raises 0x15D03ED with the
// Windows error under it.
bool HasRegistryKey(const Windows::RegistryKey& registry, const std::wstring& path);

using DwordReader = std::function<Common::Error(Platform::HKEY root, const std::wstring& path,
                                                const std::wstring& name, std::uint32_t& value)>;

// Empty when the value is missing (0xBE0082); any other read failure is raised.
Core::Optional<std::uint32_t> ReadOptionalDword(const DwordReader& reader, Platform::HKEY root,
                                                const std::wstring& path, const std::wstring& name);
// The same through the registry's own DWORD read (64-bit view).
Core::Optional<std::uint32_t> ReadOptionalDword(Platform::HKEY root, const std::wstring& path,
                                                const std::wstring& name);

}  // namespace DedIzeriz
