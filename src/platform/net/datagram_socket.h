#pragma once
#include <cstdint>
#include <string>

#include "platform/net/socket.h"

// IPv4 UDP sockets in the shape Windows Sockets gives them (SOCK_DGRAM over
// AF_INET): descriptors of socket.h, Winsock error numbers through the
// thread's last error. Sockets are non-blocking and never inherited.
namespace Platform {

// An IPv4 address and port, both in host order.
struct Ipv4Endpoint {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
};
inline constexpr std::uint32_t IPV4_LOOPBACK = 0x7F000001;

// Dotted decimal "a.b.c.d" only; false for anything else.
bool ParseIpv4Address(const std::string& text, std::uint32_t& address) noexcept;
SOCKET CreateDatagramSocket() noexcept;
bool BindDatagramSocket(SOCKET socket, const Ipv4Endpoint& local) noexcept;
// The local address the socket is bound to.
bool GetDatagramSocketName(SOCKET socket, Ipv4Endpoint& local) noexcept;
// One datagram; the count sent or -1.
std::int64_t SendDatagram(SOCKET socket, const void* data, std::uint32_t size, const Ipv4Endpoint& to) noexcept;
// One waiting datagram (cut to `size`) and its sender; -1 with
// WSAEWOULDBLOCK when none waits.
std::int64_t TryReceiveDatagram(SOCKET socket, void* buffer, std::uint32_t size, Ipv4Endpoint& from) noexcept;

}  // namespace Platform
