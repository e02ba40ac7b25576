/*
 * Lists the unicast addresses of the machine's network adapters as text. Each address must first
 * pass the selection, then a comparison with those already taken, and only then is it converted.
 * Duplicates are judged by the binary form, not by the text.
 */
#include "discovery/common/local_ip_addresses.h"

#include <algorithm>
#include <cstring>

#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "net/socket/socket_address.h"

namespace DedIzeriz {
namespace {

bool SameAddress(const Network::SocketAddress& a, const Network::SocketAddress& b) {
  // Compares the whole bytes array, not just the first length bytes, so unused trailing bytes must
  // match too.
  return a.length == b.length && std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

}  // namespace

void GetLocalIpAddresses(std::vector<std::wstring>& addresses, std::uint32_t selection) {
  addresses.clear();
  std::vector<Network::NetworkAdapter> adapters;
  if (!Network::GetNetworkAdapters(adapters, 0, 0))
    throw Common::Error(COMMON_ERROR_LOCATION, kNetworkInterfacesFailed,
                        L"Failed to retrieve the network interfaces of the current machine.");
  std::vector<Network::SocketAddress> taken;
  for (const Network::NetworkAdapter& adapter : adapters) {
    for (const Network::AdapterAddress& unicast : adapter.addresses) {
      const bool ipv4 = Network::SockAddrIsIPv4(unicast.address);
      // The selection is a set of bits: 0x1 keeps IPv4, 0x2 keeps everything else, 0x3 keeps both,
      // and 0 leaves the list empty.
      if (!(ipv4 ? (selection & kIpv4Addresses) : (selection & kOtherAddresses))) continue;
      if (std::any_of(taken.begin(), taken.end(),
                      [&](const Network::SocketAddress& seen) { return SameAddress(seen, unicast.address); }))
        continue;
      taken.push_back(unicast.address);
      char text[256] = {};
      // A failure here leaves the addresses converted so far in the caller's list.
      if (!Network::SockAddrToHostName(unicast.address, text, sizeof text, false))
        throw Common::Error(COMMON_ERROR_LOCATION, kAddressTextFailed, L"Failed to convert the IP address to a string.");
      addresses.push_back(Common::Utf8ToWString(text));
    }
  }
}

}  // namespace DedIzeriz
