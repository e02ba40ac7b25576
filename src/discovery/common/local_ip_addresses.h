#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The IP addresses of this machine as numeric texts.
namespace DedIzeriz {

inline constexpr std::uint32_t kIpv4Addresses = 0x1;
inline constexpr std::uint32_t kOtherAddresses = 0x2;
inline constexpr std::uint32_t kNetworkInterfacesFailed = 0x15D002E;
inline constexpr std::uint32_t kAddressTextFailed = 0x15D002F;

// Replaces addresses with the selected ones, in adapter order, each once.
// Raises 0x15D002E when the adapters cannot be read, 0x15D002F when an
// address cannot be written as text.
void GetLocalIpAddresses(std::vector<std::wstring>& addresses, std::uint32_t selection);

}  // namespace DedIzeriz
