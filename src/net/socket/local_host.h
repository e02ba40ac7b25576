#pragma once
#include <string>

#include "net/socket/socket_address.h"

namespace Network {

// Whether the host name denotes this computer: a loopback address, or an
// address of one of its adapters.
bool IsLocalAddress(const std::wstring& host);
// Family, port and address bytes equal (IPv6 flow and scope not compared).
bool SameAddress(const SocketAddress& a, const SocketAddress& b);

}  // namespace Network
