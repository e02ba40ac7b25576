#pragma once
#include <cstdint>
#include <string>
#include <vector>

// TCP sockets in the shape Windows Sockets gives them: descriptors as 64-bit
// values (-1 for none), Winsock error numbers through the thread's last
// error, and socket addresses in the Windows layout (IPv6 is family 23).
// Sockets are never inherited by child processes.
namespace Platform {

using SOCKET = std::int64_t;
inline constexpr SOCKET INVALID_SOCKET = -1;

// Address families and types as Windows numbers them.
inline constexpr int WIN_AF_UNSPEC = 0;
inline constexpr int WIN_AF_INET = 2;
inline constexpr int WIN_AF_INET6 = 23;
inline constexpr int WIN_SOCK_STREAM = 1;
inline constexpr int WIN_IPPROTO_TCP = 6;

// Winsock error numbers.
inline constexpr std::uint32_t WSAEINTR = 10004;
inline constexpr std::uint32_t WSAEBADF = 10009;
inline constexpr std::uint32_t WSAEFAULT = 10014;
inline constexpr std::uint32_t WSAEINVAL = 10022;
inline constexpr std::uint32_t WSAEMFILE = 10024;
inline constexpr std::uint32_t WSAEWOULDBLOCK = 10035;
inline constexpr std::uint32_t WSAENOTSOCK = 10038;
inline constexpr std::uint32_t WSAEAFNOSUPPORT = 10047;
inline constexpr std::uint32_t WSAENETUNREACH = 10051;
inline constexpr std::uint32_t WSAECONNABORTED = 10053;
inline constexpr std::uint32_t WSAECONNRESET = 10054;
inline constexpr std::uint32_t WSAENOTCONN = 10057;
inline constexpr std::uint32_t WSAETIMEDOUT = 10060;
inline constexpr std::uint32_t WSAECONNREFUSED = 10061;
inline constexpr std::uint32_t WSAEHOSTUNREACH = 10065;
inline constexpr std::uint32_t WSAHOST_NOT_FOUND = 11001;
inline constexpr std::uint32_t WSA_OPERATION_ABORTED = 995;

// A socket address in the Windows layout: family (u16), port (network
// order), then the address; 16 bytes for IPv4, 28 for IPv6.
struct RawSocketAddress {
  std::uint8_t bytes[28] = {};
  int length = 0;
};

// One buffer of a gathered send or scattered receive.
struct WSABUF {
  std::uint32_t len = 0;
  std::uint8_t* buf = nullptr;
};

// Moves past `bytes` transferred from the front of the buffers: filled
// buffers are dropped, a partly filled one is shortened.
void AdvanceBuffers(WSABUF*& next, std::uint32_t& count, std::uint64_t bytes) noexcept;

// The Winsock error number of an errno value.
std::uint32_t WinsockErrorFromErrno(int error) noexcept;

// A new stream socket of the Windows family, or INVALID_SOCKET (last error set).
SOCKET CreateStreamSocket(int family, int protocol) noexcept;
bool CloseSocket(SOCKET socket) noexcept;
// shutdown(SD_SEND).
bool ShutdownSend(SOCKET socket) noexcept;
// shutdown(SD_BOTH): a send or receive blocked on the socket in another
// thread returns, and every later one fails.
bool ShutdownBoth(SOCKET socket) noexcept;
bool SetNoDelay(SOCKET socket, bool on) noexcept;
bool SetKeepAlive(SOCKET socket) noexcept;

// Connects; a time-out of 0 blocks. With a time-out the socket is made
// non-blocking for the attempt and the result is checked through SO_ERROR,
// so a refused connection fails at once instead of counting as connected.
// False with WSAETIMEDOUT when the time ran out.
bool ConnectSocket(SOCKET socket, const RawSocketAddress& address, std::uint32_t timeoutMs) noexcept;

// One blocking send or receive of the buffers; the byte count, or -1 with the
// last error set. A receive of 0 means the peer closed the connection.
std::int64_t SendBuffers(SOCKET socket, const WSABUF* buffers, std::uint32_t count) noexcept;
std::int64_t ReceiveBuffers(SOCKET socket, WSABUF* buffers, std::uint32_t count) noexcept;

// A wake-up object for interruptible I/O (an eventfd): once set it stays set.
using SOCKET_INTERRUPT = int;
inline constexpr SOCKET_INTERRUPT INVALID_SOCKET_INTERRUPT = -1;
SOCKET_INTERRUPT CreateSocketInterrupt() noexcept;
void SetSocketInterrupt(SOCKET_INTERRUPT interrupt) noexcept;
void CloseSocketInterrupt(SOCKET_INTERRUPT interrupt) noexcept;

enum class SocketWait { Ready, Interrupted, Failed };
// Waits without time limit until the socket can be written (forWrite) or read,
// or the interrupt is set. An interrupt already set wins only when the socket
// is not ready, so data already there is still delivered.
SocketWait WaitSocket(SOCKET socket, bool forWrite, SOCKET_INTERRUPT interrupt) noexcept;

// Non-blocking send or receive (MSG_DONTWAIT): -1 with WSAEWOULDBLOCK when
// nothing can move yet.
std::int64_t TrySendBuffers(SOCKET socket, const WSABUF* buffers, std::uint32_t count) noexcept;
std::int64_t TryReceiveBuffers(SOCKET socket, WSABUF* buffers, std::uint32_t count) noexcept;

// getaddrinfo: the addresses of host (and service, may be null) in the
// resolver's order, in the Windows layout. Hints are used when useHints is set.
// Returns 0 or a Winsock error.
std::uint32_t ResolveAddresses(const char* host, const char* service, bool useHints, int family, int type,
                               int protocol, std::vector<RawSocketAddress>& out) noexcept;

// getnameinfo into text (numeric unless wantName). 0 or a Winsock error.
std::uint32_t AddressToHostName(const RawSocketAddress& address, bool wantName, std::string& text) noexcept;

}  // namespace Platform
