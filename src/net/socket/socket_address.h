#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Socket addresses in the Windows layout (family first; IPv6 is 23),
// resolution, and the machine's network adapters.
namespace Network {

struct SocketAddress {
  std::uint8_t bytes[28] = {};
  std::int32_t length = 0;

  std::uint16_t Family() const noexcept;
  // Exactly 127.0.0.1, ::1 or ::ffff:127.0.0.1 (port and scope ignored).
  bool IsLoopback() const noexcept;
};

class AddressList {
 public:
  // Replaces the list with the addresses of host (0 = any family, type,
  // protocol, port); true when it holds at least one.
  bool Resolve(const char* host, int family, int type, int protocol, unsigned port);
  const std::vector<SocketAddress>& Addresses() const noexcept { return addresses_; }
  std::size_t Size() const noexcept { return addresses_.size(); }
  const SocketAddress& operator[](std::size_t index) const { return addresses_[index]; }

 private:
  std::vector<SocketAddress> addresses_;
};

struct AdapterAddress {
  SocketAddress address;
  std::uint8_t prefixLength = 255;  // 255: no value
};

struct NetworkAdapter {
  std::vector<AdapterAddress> addresses;
  std::uint8_t physicalAddress[8] = {};
  std::uint32_t physicalAddressLength = 0;
  std::wstring friendlyName;
  std::wstring dnsSuffix;
  std::uint32_t interfaceIndex = 0;
  std::uint32_t ipv6InterfaceIndex = 0;
  std::uint32_t ipv4Metric = 0;
  std::uint32_t ipv6Metric = 0;
  std::uint64_t luid = 0;
};

inline constexpr std::uint32_t kAdapterFriendlyNames = 1;
inline constexpr std::uint32_t kAdapterFillPrefixLengths = 2;

bool SockAddrIsIPv4(const SocketAddress& address) noexcept;
// getnameinfo into buffer (numeric unless wantName); true on success.
bool SockAddrToHostName(const SocketAddress& address, char* buffer, std::size_t size, bool wantName);
// The adapters of the family (0 = all), without the loopback adapter; an
// adapter that is down is listed without addresses.
bool GetNetworkAdapters(std::vector<NetworkAdapter>& adapters, std::uint32_t flags, int family);
// Prefix length of an IPv4 mask in network byte order; 255 (and a safe
// assertion) when its one bits are not contiguous.
std::uint8_t MaskToPrefixLength(std::uint32_t mask);

}  // namespace Network
