#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/socket.h"

// The machine's network interfaces, as GetAdaptersAddresses lists them.
namespace Platform {

struct AdapterUnicastAddress {
  RawSocketAddress address;
  std::uint8_t prefixLength = 255;
};

struct AdapterRecord {
  std::string name;          // interface name, the friendly name
  std::uint32_t index = 0;   // IPv4 and IPv6 interface index
  std::uint8_t physicalAddress[8] = {};
  std::uint32_t physicalAddressLength = 0;
  bool operationalUp = false;
  bool receiveOnly = false;
  bool noMulticast = false;
  std::vector<AdapterUnicastAddress> unicast;
};

// Fills the list of interfaces in the system's order. False with the last
// error set when the interfaces cannot be read.
bool GetAdaptersAddresses(std::vector<AdapterRecord>& adapters) noexcept;

}  // namespace Platform
