#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "discovery/diagnostics/validation.h"

// Validators of one registry value under HKEY_LOCAL_MACHINE.
namespace DedIzeriz::Diagnostics {

inline constexpr std::uint32_t kRegistryKeyMissing = 0x15D0773;
inline constexpr std::uint32_t kRegistryValueMismatch = 0x15D0775;
inline constexpr std::uint32_t kRegistryValueUnreadable = 0x15D0776;

// view: 0 or 2 the 64-bit view, 3 the 32-bit view. accept(actual, expected)
// decides; a comparison may raise, which leaves Validate as an exception.
std::unique_ptr<Validator> CreateRegistryValueValidator(
    const std::wstring& key, const std::wstring& name, const std::wstring& expected,
    std::function<bool(const std::wstring&, const std::wstring&)> accept, int view = 0);
std::unique_ptr<Validator> CreateRegistryValueValidator(const std::wstring& key, const std::wstring& name,
                                                        std::uint32_t expected, int view = 0);

// Passes when the value satisfies the check in the 64-bit or the 32-bit view.
std::unique_ptr<Validator> CreateAnyPlatformRegistryValueValidator(
    const std::wstring& key, const std::wstring& name, const std::wstring& expected,
    std::function<bool(const std::wstring&, const std::wstring&)> accept);
std::unique_ptr<Validator> CreateAnyPlatformRegistryValueValidator(const std::wstring& key, const std::wstring& name,
                                                                   std::uint32_t expected);

}  // namespace DedIzeriz::Diagnostics
