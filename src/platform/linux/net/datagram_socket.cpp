/*
 * Wraps non-blocking IPv4 UDP sockets behind Winsock-like calls. Endpoints hold address and port
 * in host byte order and are converted at each system call. A failed socket call leaves its errno,
 * translated to a Winsock code, as the last error.
 */
#include "platform/net/datagram_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/system/last_error.h"

namespace Platform {
namespace {

sockaddr_in ToNative(const Ipv4Endpoint& endpoint) {
  sockaddr_in native{};
  native.sin_family = AF_INET;
  native.sin_port = htons(endpoint.port);
  native.sin_addr.s_addr = htonl(endpoint.address);
  return native;
}

Ipv4Endpoint FromNative(const sockaddr_in& native) {
  return {ntohl(native.sin_addr.s_addr), ntohs(native.sin_port)};
}

int Fd(SOCKET socket) { return static_cast<int>(socket); }

// Must directly follow the failed call, before anything else can change errno.
void SetErrno() { SetLastError(WinsockErrorFromErrno(errno)); }

}  // namespace

bool ParseIpv4Address(const std::string& text, std::uint32_t& address) noexcept {
  in_addr parsed{};
  // inet_pton accepts exactly four decimal parts.
  if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  address = ntohl(parsed.s_addr);
  return true;
}

SOCKET CreateDatagramSocket() noexcept {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) {
    SetErrno();
    return INVALID_SOCKET;
  }
  return fd;
}

bool BindDatagramSocket(SOCKET socket, const Ipv4Endpoint& local) noexcept {
  const sockaddr_in native = ToNative(local);
  if (::bind(Fd(socket), reinterpret_cast<const sockaddr*>(&native), sizeof native) == 0) return true;
  SetErrno();
  return false;
}

// After a bind to port 0 this tells which port the system picked.
bool GetDatagramSocketName(SOCKET socket, Ipv4Endpoint& local) noexcept {
  sockaddr_in native{};
  socklen_t length = sizeof native;
  if (::getsockname(Fd(socket), reinterpret_cast<sockaddr*>(&native), &length) != 0) {
    SetErrno();
    return false;
  }
  local = FromNative(native);
  return true;
}

std::int64_t SendDatagram(SOCKET socket, const void* data, std::uint32_t size, const Ipv4Endpoint& to) noexcept {
  const sockaddr_in native = ToNative(to);
  ssize_t sent;
  // A signal can interrupt the call before anything is sent, so it is simply repeated.
  do {
    sent = ::sendto(Fd(socket), data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&native), sizeof native);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) SetErrno();
  return sent;
}

// Never waits: with nothing queued it returns -1 and sets the last error. A result of 0 is an
// empty datagram, not a failure, and from is written only on success.
std::int64_t TryReceiveDatagram(SOCKET socket, void* buffer, std::uint32_t size, Ipv4Endpoint& from) noexcept {
  sockaddr_in native{};
  socklen_t length = sizeof native;
  ssize_t received;
  do {
    received = ::recvfrom(Fd(socket), buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&native), &length);
  } while (received < 0 && errno == EINTR);
  if (received < 0) {
    SetErrno();
    return -1;
  }
  from = FromNative(native);
  return received;
}

}  // namespace Platform
