#pragma once
#include <cstdint>
#include <string>

// The names of this computer, read through the growing-buffer call wrapper.
namespace DedIzeriz {

inline constexpr std::uint32_t kUnknownNameFormat = 0x15D0022;
inline constexpr std::uint32_t kMachineNameFailed = 0x15D0028;
inline constexpr std::uint32_t kDomainNameFailed = 0x15D0029;

enum ComputerNameFormat : std::int32_t { NetBiosName = 0, DnsFullyQualifiedName = 1 };

// Raises 0x15D0022 for another format, 0x15D0028 when the name cannot be read.
std::wstring GetCurrentComputerName(std::int32_t format);
// Empty outside a domain; raises 0x15D0029 when it cannot be read.
std::wstring GetCurrentDomainName();

}  // namespace DedIzeriz
