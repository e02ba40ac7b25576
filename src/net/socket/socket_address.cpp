/*
 * Keeps socket addresses as raw bytes in the Windows layout and builds lists of them from name
 * resolution and from the machine's adapters. FromRaw and ToRaw convert at the border to the
 * platform layer, and the other functions read fields at fixed offsets: family at 0, port at 2,
 * IPv4 address at 4, IPv6 address at 8. Name lookups call StartWinsock first and fail if it does.
 */
#include "net/socket/socket_address.h"

#include <arpa/inet.h>

#include <cstring>

#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "net/socket/winsock.h"
#include "platform/net/net_adapter.h"
#include "platform/net/socket.h"

namespace Network {
namespace {

SocketAddress FromRaw(const Platform::RawSocketAddress& raw) {
  SocketAddress address;
  std::memcpy(address.bytes, raw.bytes, sizeof address.bytes);
  address.length = raw.length;
  return address;
}

Platform::RawSocketAddress ToRaw(const SocketAddress& address) {
  Platform::RawSocketAddress raw;
  // FromRaw copies by the size of its own array and this by the size of the raw one, so the two
  // arrays must stay equally large.
  std::memcpy(raw.bytes, address.bytes, sizeof raw.bytes);
  raw.length = address.length;
  return raw;
}

}  // namespace

std::uint16_t SocketAddress::Family() const noexcept {
  std::uint16_t family;
  // Copied out rather than read through a uint16_t pointer, which the aliasing rules do not allow
  // on a byte array. An empty address gives family 0.
  std::memcpy(&family, bytes, sizeof family);
  return family;
}

bool SocketAddress::IsLoopback() const noexcept {
  if (length < 16) return false;
  if (Family() == Platform::WIN_AF_INET) {
    static constexpr std::uint8_t kLoopback[4] = {127, 0, 0, 1};
    return std::memcmp(bytes + 4, kLoopback, 4) == 0;
  }
  if (Family() == Platform::WIN_AF_INET6 && length >= 24) {
    static constexpr std::uint8_t kV6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr std::uint8_t kMapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1};
    return std::memcmp(bytes + 8, kV6, 16) == 0 || std::memcmp(bytes + 8, kMapped, 16) == 0;
  }
  return false;
}

bool AddressList::Resolve(const char* host, int family, int type, int protocol, unsigned port) {
  // Cleared before any check, so a failed call leaves an empty list and not the previous host's
  // addresses.
  addresses_.clear();
  if (host == nullptr || *host == '\0' || !StartWinsock()) return false;
  const bool hints = family != 0 || type != 0 || protocol != 0;
  const std::string service = port != 0 ? std::to_string(port) : std::string();
  std::vector<Platform::RawSocketAddress> raw;
  if (Platform::ResolveAddresses(host, port != 0 ? service.c_str() : nullptr, hints, family, type, protocol,
                                 raw) != 0) {
    return false;
  }
  for (const Platform::RawSocketAddress& entry : raw) {
    // A longer entry would not fit the 28 bytes and would be cut, so it is dropped.
    if (entry.length <= 28) addresses_.push_back(FromRaw(entry));
  }
  return !addresses_.empty();
}

bool SockAddrIsIPv4(const SocketAddress& address) noexcept {
  return address.length >= 16 && address.Family() == Platform::WIN_AF_INET;
}

bool SockAddrToHostName(const SocketAddress& address, char* buffer, std::size_t size, bool wantName) {
  if (!StartWinsock() || buffer == nullptr || size == 0) return false;
  std::string text;
  // The text needs room for its closing null: a buffer of 10 takes at most 9 characters. A longer
  // name fails and leaves the buffer unchanged.
  if (Platform::AddressToHostName(ToRaw(address), wantName, text) != 0 || text.size() >= size) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

bool GetNetworkAdapters(std::vector<NetworkAdapter>& adapters, std::uint32_t flags, int family) {
  std::vector<Platform::AdapterRecord> records;
  if (!Platform::GetAdaptersAddresses(records)) return false;
  // Cleared only after the query succeeded, so on failure the caller keeps its old list.
  adapters.clear();
  for (const Platform::AdapterRecord& record : records) {
    if (record.receiveOnly || record.noMulticast) continue;
    NetworkAdapter adapter;
    adapter.interfaceIndex = record.index;
    adapter.ipv6InterfaceIndex = record.index;
    std::memcpy(adapter.physicalAddress, record.physicalAddress, sizeof adapter.physicalAddress);
    adapter.physicalAddressLength = record.physicalAddressLength;
    if ((flags & kAdapterFriendlyNames) != 0) adapter.friendlyName = Common::Utf8ToWString(record.name);
    adapter.luid = record.index;
    bool loopback = false;
    if (record.operationalUp) {
      for (const Platform::AdapterUnicastAddress& unicast : record.unicast) {
        AdapterAddress address{FromRaw(unicast.address), unicast.prefixLength};
        if (family != 0 && address.address.Family() != family) continue;
        // One loopback address excludes the whole adapter, but only addresses that passed the
        // family filter are tested.
        loopback = loopback || address.address.IsLoopback();
        adapter.addresses.push_back(address);
      }
    }
    if (!loopback) adapters.push_back(std::move(adapter));
  }
  return true;
}

std::uint8_t MaskToPrefixLength(std::uint32_t mask) {
  const std::uint32_t m = ntohl(mask);
  if ((~m & (0u - m)) != 0) {
    Common::ReportAssertionFailure("!\"Invalid mask detected.\"", __FILE__, __LINE__);
    return 255;
  }
  // Zero passes the test above but must return here, as __builtin_ctz is undefined for 0.
  if (m == 0) return 0;
  return static_cast<std::uint8_t>(32 - __builtin_ctz(m));
}

}  // namespace Network
