/*
 * Decides whether a host name means this machine by resolving it and comparing the results with
 * loopback and with the adapters' addresses. A name that does not resolve, or a failed adapter
 * query, gives false.
 */
#include "net/socket/local_host.h"

#include <cstring>
#include <memory>

#include "core/strings/text_conversion.h"
#include "platform/net/socket.h"

namespace Network {

bool IsLocalAddress(const std::wstring& host) {
  std::unique_ptr<char[]> narrow(Common::WideToAsciiArray(host.c_str(), host.size()));
  AddressList resolved;
  if (!narrow || !resolved.Resolve(narrow.get(), 0, 0, 0, 0)) return false;
  // Loopback has to be tested here, because GetNetworkAdapters leaves out the loopback adapter and
  // the comparison below would miss it.
  for (const SocketAddress& address : resolved.Addresses()) {
    if (address.IsLoopback()) return true;
  }
  std::vector<NetworkAdapter> adapters;
  if (!GetNetworkAdapters(adapters, 0, Platform::WIN_AF_UNSPEC)) return false;
  std::vector<SocketAddress> copies = resolved.Addresses();
  for (SocketAddress& copy : copies) {
    const std::uint16_t family = copy.Family();
    if (copy.length > 0 && (family == Platform::WIN_AF_INET || family == Platform::WIN_AF_INET6)) {
      // Bytes 2 and 3 hold the port, which SameAddress compares; clearing it leaves the address to
      // decide the match.
      copy.bytes[2] = copy.bytes[3] = 0;
    }
  }
  for (const NetworkAdapter& adapter : adapters) {
    for (const AdapterAddress& address : adapter.addresses) {
      for (const SocketAddress& copy : copies) {
        if (SameAddress(address.address, copy)) return true;
      }
    }
  }
  return false;
}

bool SameAddress(const SocketAddress& a, const SocketAddress& b) {
  if (a.length == 0 || b.length == 0) return a.length == 0 && b.length == 0;
  if (a.Family() != b.Family()) return false;
  if (a.Family() == Platform::WIN_AF_INET) {
    // Six bytes from offset 2 cover the port and the four address bytes.
    return a.length >= 8 && b.length >= 8 && std::memcmp(a.bytes + 2, b.bytes + 2, 6) == 0;
  }
  if (a.Family() == Platform::WIN_AF_INET6) {
    // The port is at offset 2 and the address at 8 to 23; the flow label at 4 to 7 is skipped.
    return a.length >= 24 && b.length >= 24 && std::memcmp(a.bytes + 2, b.bytes + 2, 2) == 0 &&
           std::memcmp(a.bytes + 8, b.bytes + 8, 16) == 0;
  }
  return a.length == b.length && std::memcmp(a.bytes, b.bytes, static_cast<std::size_t>(a.length)) == 0;
}

}  // namespace Network
