/*
 * Builds the adapter list from getifaddrs, which yields a flat chain with one entry per address,
 * not per interface. GetAdaptersAddresses groups the entries by interface name and fills one
 * record for each name with flags, hardware address and unicast addresses. ToRawAddress and
 * PrefixLength turn each IPv4 or IPv6 entry into the Windows form. The chain belongs to the
 * function and is freed on success and on an exception alike.
 */
#include "platform/net/net_adapter.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/system/last_error.h"

namespace Platform {

using namespace Win32;
namespace {

std::uint8_t PrefixLength(const sockaddr* mask) {
  if (mask == nullptr) return 255;
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  if (mask->sa_family == AF_INET) {
    bytes = reinterpret_cast<const std::uint8_t*>(&reinterpret_cast<const sockaddr_in*>(mask)->sin_addr);
    size = 4;
  } else if (mask->sa_family == AF_INET6) {
    bytes = reinterpret_cast<const std::uint8_t*>(&reinterpret_cast<const sockaddr_in6*>(mask)->sin6_addr);
    size = 16;
  } else {
    return 255;
  }
  int bits = 0;
  for (std::size_t i = 0; i < size; ++i) bits += std::popcount(bytes[i]);
  return static_cast<std::uint8_t>(bits);
}

bool ToRawAddress(const sockaddr* address, RawSocketAddress& out) {
  if (address->sa_family == AF_INET) {
    std::memcpy(out.bytes, address, sizeof(sockaddr_in));
    out.length = sizeof(sockaddr_in);
    // The copied structure starts with the host's family number, so both of its bytes are
    // replaced, low byte first.
    out.bytes[0] = WIN_AF_INET;
    out.bytes[1] = 0;
    return true;
  }
  if (address->sa_family == AF_INET6) {
    std::memcpy(out.bytes, address, sizeof(sockaddr_in6));
    out.length = sizeof(sockaddr_in6);
    out.bytes[0] = WIN_AF_INET6;
    out.bytes[1] = 0;
    return true;
  }
  return false;
}

}  // namespace

bool GetAdaptersAddresses(std::vector<AdapterRecord>& adapters) noexcept {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  try {
    adapters.clear();
    std::map<std::string, std::size_t> byName;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
      // The map holds positions, not pointers, because push_back may move the records. For a new
      // name, adapters.size() is the position its record is about to take.
      auto [position, added] = byName.try_emplace(entry->ifa_name, adapters.size());
      if (added) {
        AdapterRecord record;
        record.name = entry->ifa_name;
        record.index = ::if_nametoindex(entry->ifa_name);
        record.operationalUp = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        // Loopback is exempt: it may lack the multicast flag and still not be marked here.
        record.noMulticast = (entry->ifa_flags & IFF_MULTICAST) == 0 && (entry->ifa_flags & IFF_LOOPBACK) == 0;
        adapters.push_back(std::move(record));
      }
      AdapterRecord& record = adapters[position->second];
      // An interface without an address still keeps the record made above.
      if (entry->ifa_addr == nullptr) continue;
      if (entry->ifa_addr->sa_family == AF_PACKET) {
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        // Caps the copy at 8 bytes, whatever length the link entry reports.
        const std::size_t length = link->sll_halen < 8 ? link->sll_halen : 8;
        std::memcpy(record.physicalAddress, link->sll_addr, length);
        record.physicalAddressLength = static_cast<std::uint32_t>(length);
        continue;
      }
      AdapterUnicastAddress unicast;
      if (!ToRawAddress(entry->ifa_addr, unicast.address)) continue;
      unicast.prefixLength = PrefixLength(entry->ifa_netmask);
      record.unicast.push_back(unicast);
    }
  } catch (...) {
    ::freeifaddrs(list);
    // On an exception the vector may already hold some of the adapters, so callers must go by the
    // return value.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  ::freeifaddrs(list);
  return true;
}

}  // namespace Platform
