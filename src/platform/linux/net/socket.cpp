/*
 * Gives Winsock-style socket calls on top of Linux descriptors. Addresses travel in the Windows
 * layout and are converted at the edge by ToLinuxAddress and WriteFamily, while errno values pass
 * through WinsockErrorFromErrno. Most socket calls leave their error in the last-error slot
 * through Fail, but the two name lookups return the code directly. The four send and receive calls
 * share Transfer, and AdvanceBuffers prepares the buffer list for the next call after a partial
 * transfer. An eventfd serves as the interrupt that can end a WaitSocket from another thread.
 */
#include "platform/net/socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system/last_error.h"

namespace Platform {
namespace {

// Gives -1 for a family it doesn't know; AF_UNSPEC is 0, so callers that need a concrete family
// must refuse 0 as well.
int ToLinuxFamily(int family) {
  if (family == WIN_AF_INET) return AF_INET;
  if (family == WIN_AF_INET6) return AF_INET6;
  if (family == WIN_AF_UNSPEC) return AF_UNSPEC;
  return -1;
}

int ToWindowsFamily(int family) {
  if (family == AF_INET) return WIN_AF_INET;
  if (family == AF_INET6) return WIN_AF_INET6;
  return family;
}

// Copied with memcpy because the byte array need not be aligned for a 16-bit read.
std::uint16_t ReadFamily(const std::uint8_t* bytes) {
  std::uint16_t family;
  std::memcpy(&family, bytes, sizeof family);
  return family;
}

void WriteFamily(std::uint8_t* bytes, int family) {
  const auto value = static_cast<std::uint16_t>(family);
  std::memcpy(bytes, &value, sizeof value);
}

// The Linux form of a Windows-layout address (the layouts differ only in the
// family number).
bool ToLinuxAddress(const RawSocketAddress& in, sockaddr_storage& out, socklen_t& length) {
  // At least the two family bytes must be present, and the length may not exceed the source array.
  if (in.length < 2 || in.length > static_cast<int>(sizeof in.bytes)) return false;
  // Cleared first so that the part beyond a short address reads as zero.
  std::memset(&out, 0, sizeof out);
  std::memcpy(&out, in.bytes, static_cast<std::size_t>(in.length));
  const int family = ToLinuxFamily(ReadFamily(in.bytes));
  if (family < 0) return false;
  out.ss_family = static_cast<sa_family_t>(family);
  length = static_cast<socklen_t>(in.length);
  return true;
}

// The result is false in every case, so callers can write "call == 0 || Fail(errno)" and return
// the outcome in one expression.
bool Fail(int error) {
  SetLastError(WinsockErrorFromErrno(error));
  return false;
}

int Fd(SOCKET socket) { return static_cast<int>(socket); }

// Makes one scatter or gather transfer and returns the bytes moved, which may be fewer than the
// buffers hold; -1 means the last error is set. On a stream, a receive of 0 bytes into non-empty
// buffers means the peer has finished sending.
std::int64_t Transfer(SOCKET socket, const WSABUF* buffers, std::uint32_t count, bool send, int flags) {
  // The limit of 16 matches the fixed vector array below, which keeps the call free of allocation.
  if (socket == INVALID_SOCKET || count > 16) {
    SetLastError(WSAEINVAL);
    return -1;
  }
  iovec vectors[16];
  for (std::uint32_t i = 0; i < count; ++i) vectors[i] = {buffers[i].buf, buffers[i].len};
  msghdr message = {};
  message.msg_iov = vectors;
  message.msg_iovlen = count;
  for (;;) {
    // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which ends the
    // process by default. With it the call fails with EPIPE, reported as WSAECONNRESET.
    const ssize_t done = send ? ::sendmsg(Fd(socket), &message, flags | MSG_NOSIGNAL)
                              : ::recvmsg(Fd(socket), &message, flags);
    if (done >= 0) return done;
    // A signal that arrives before data has moved only restarts the call.
    if (errno != EINTR) {
      Fail(errno);
      return -1;
    }
  }
}

}  // namespace

// Moves the list past bytes already transferred, changing the caller's entries in place. With
// lengths 100 and 50 and 120 bytes done, the first entry is dropped, 20 bytes remain, and the
// second starts 20 further on with length 30. Leading empty buffers are dropped even when bytes is
// 0, so count reaches 0 exactly when nothing is left to transfer.
void AdvanceBuffers(WSABUF*& next, std::uint32_t& count, std::uint64_t bytes) noexcept {
  while (count > 0 && bytes >= next->len) {
    bytes -= next->len;
    ++next;
    --count;
  }
  if (count > 0) {
    next->buf += bytes;
    next->len -= static_cast<std::uint32_t>(bytes);
  }
}

// Several errno values share one Winsock code, and those not listed become WSAEINVAL, so the
// mapping can't be reversed.
std::uint32_t WinsockErrorFromErrno(int error) noexcept {
  switch (error) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EFAULT: return WSAEFAULT;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: case EINPROGRESS: return WSAEWOULDBLOCK;
    case ENOTSOCK: return WSAENOTSOCK;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOTCONN: return WSAENOTCONN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

SOCKET CreateStreamSocket(int family, int protocol) noexcept {
  const int linuxFamily = ToLinuxFamily(family);
  // Refuses both unknown families (-1) and the unspecified one (0).
  if (linuxFamily <= 0) {
    SetLastError(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  // Close-on-exec is set in the same call, leaving no gap in which a child started by another
  // thread could inherit the socket.
  const int fd = ::socket(linuxFamily, SOCK_STREAM | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    Fail(errno);
    return INVALID_SOCKET;
  }
  return fd;
}

bool CloseSocket(SOCKET socket) noexcept {
  if (socket == INVALID_SOCKET) return Fail(EBADF);
  return ::close(Fd(socket)) == 0 || Fail(errno);
}

bool ShutdownSend(SOCKET socket) noexcept {
  return ::shutdown(Fd(socket), SHUT_WR) == 0 || Fail(errno);
}

bool ShutdownBoth(SOCKET socket) noexcept {
  return ::shutdown(Fd(socket), SHUT_RDWR) == 0 || Fail(errno);
}

bool SetNoDelay(SOCKET socket, bool on) noexcept {
  const int value = on ? 1 : 0;
  return ::setsockopt(Fd(socket), IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) == 0 || Fail(errno);
}

bool SetKeepAlive(SOCKET socket) noexcept {
  const int value = 1;
  return ::setsockopt(Fd(socket), SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value) == 0 || Fail(errno);
}

// A timeout of 0 uses a plain connect in the socket's current mode. Otherwise the socket is made
// non-blocking for the attempt, poll waits for the outcome, and the earlier flags are put back on
// success and on failure.
bool ConnectSocket(SOCKET socket, const RawSocketAddress& address, std::uint32_t timeoutMs) noexcept {
  sockaddr_storage target;
  socklen_t length = 0;
  if (socket == INVALID_SOCKET || !ToLinuxAddress(address, target, length)) return Fail(EINVAL);
  const int fd = Fd(socket);
  if (timeoutMs == 0) {
    while (::connect(fd, reinterpret_cast<sockaddr*>(&target), length) != 0) {
      if (errno != EINTR) return Fail(errno);
    }
    return true;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return Fail(errno);
  int error = 0;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&target), length) != 0) {
    error = errno;
    if (error == EINPROGRESS || error == EINTR) {
      pollfd entry = {fd, POLLOUT, 0};
      int ready;
      do {
        // poll takes a signed int and treats negative values as no limit. A timeout of 0xFFFFFFFF
        // would turn into -1, so larger values are cut to 0x7FFFFFFF, about 24.8 days.
        ready = ::poll(&entry, 1, static_cast<int>(timeoutMs > 0x7FFFFFFF ? 0x7FFFFFFF : timeoutMs));
      } while (ready < 0 && errno == EINTR);
      if (ready == 0) {
        error = ETIMEDOUT;
      } else if (ready < 0) {
        error = errno;
      } else {
        socklen_t size = sizeof error;
        // Writability only says that the attempt has ended. SO_ERROR tells how: it overwrites
        // error with 0 on success or with the errno of the failed connect.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
      }
    }
  }
  // A failure to restore the flags is reported only when the connect itself succeeded, so it can't
  // hide the first error.
  if (::fcntl(fd, F_SETFL, flags) != 0 && error == 0) error = errno;
  return error == 0 || Fail(error);
}

std::int64_t SendBuffers(SOCKET socket, const WSABUF* buffers, std::uint32_t count) noexcept {
  return Transfer(socket, buffers, count, true, 0);
}

std::int64_t ReceiveBuffers(SOCKET socket, WSABUF* buffers, std::uint32_t count) noexcept {
  return Transfer(socket, buffers, count, false, 0);
}

// MSG_DONTWAIT applies to this call alone and leaves the socket's own mode as it was. When nothing
// can be sent at once, the result is -1 with WSAEWOULDBLOCK.
std::int64_t TrySendBuffers(SOCKET socket, const WSABUF* buffers, std::uint32_t count) noexcept {
  return Transfer(socket, buffers, count, true, MSG_DONTWAIT);
}

std::int64_t TryReceiveBuffers(SOCKET socket, WSABUF* buffers, std::uint32_t count) noexcept {
  return Transfer(socket, buffers, count, false, MSG_DONTWAIT);
}

// Returns a negative value on failure, which the other interrupt functions and WaitSocket accept
// as "no interrupt".
SOCKET_INTERRUPT CreateSocketInterrupt() noexcept {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) Fail(errno);
  return fd;
}

// Adds 1 to the eventfd counter, which makes it readable. WaitSocket polls the counter without
// reading it, so the interrupt stays set for later waits too.
void SetSocketInterrupt(SOCKET_INTERRUPT interrupt) noexcept {
  const std::uint64_t one = 1;
  if (interrupt >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(interrupt, &one, sizeof one);
  }
}

void CloseSocketInterrupt(SOCKET_INTERRUPT interrupt) noexcept {
  if (interrupt >= 0) ::close(interrupt);
}

// Blocks without a time limit until the socket is ready or the interrupt is set. If both hold at
// once, Ready wins.
SocketWait WaitSocket(SOCKET socket, bool forWrite, SOCKET_INTERRUPT interrupt) noexcept {
  pollfd entries[2] = {{Fd(socket), static_cast<short>(forWrite ? POLLOUT : POLLIN), 0},
                       {interrupt, POLLIN, 0}};
  for (;;) {
    // With no interrupt only the first entry is polled, and the second keeps its initial revents
    // of 0.
    const int ready = ::poll(entries, interrupt >= 0 ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return SocketWait::Failed;
    }
    // Errors and hang-ups count as ready: the transfer that follows reports them.
    if (entries[0].revents != 0) return SocketWait::Ready;
    if (entries[1].revents != 0) return SocketWait::Interrupted;
  }
}

std::uint32_t ResolveAddresses(const char* host, const char* service, bool useHints, int family, int type,
                               int protocol, std::vector<RawSocketAddress>& out) noexcept {
  out.clear();
  addrinfo hints = {};
  if (useHints) {
    hints.ai_family = ToLinuxFamily(family);
    // The unspecified family maps to 0 and passes, letting the resolver return IPv4 and IPv6
    // addresses.
    if (hints.ai_family < 0) return WSAEAFNOSUPPORT;
    hints.ai_socktype = type == WIN_SOCK_STREAM ? SOCK_STREAM : type;
    hints.ai_protocol = protocol;
  }
  addrinfo* results = nullptr;
  // Every resolver failure is reported as host not found, whatever its cause.
  if (::getaddrinfo(host, service, useHints ? &hints : nullptr, &results) != 0) return WSAHOST_NOT_FOUND;
  try {
    for (const addrinfo* entry = results; entry != nullptr; entry = entry->ai_next) {
      RawSocketAddress address;
      // Results that don't fit the fixed byte array are left out, so the list can be empty
      // although the call returns 0.
      if (entry->ai_addrlen > sizeof address.bytes) continue;
      std::memcpy(address.bytes, entry->ai_addr, entry->ai_addrlen);
      address.length = static_cast<int>(entry->ai_addrlen);
      // Must follow the copy, which brought in the Linux family number.
      WriteFamily(address.bytes, ToWindowsFamily(entry->ai_addr->sa_family));
      out.push_back(address);
    }
  } catch (...) {
    ::freeaddrinfo(results);
    return WSAEFAULT;
  }
  ::freeaddrinfo(results);
  return 0;
}

std::uint32_t AddressToHostName(const RawSocketAddress& address, bool wantName, std::string& text) noexcept {
  sockaddr_storage linuxAddress;
  socklen_t length = 0;
  if (!ToLinuxAddress(address, linuxAddress, length)) return WSAEAFNOSUPPORT;
  char buffer[NI_MAXHOST];
  // With wantName the flags are 0, so an address without a name still yields its numeric text
  // instead of an error. NI_NUMERICHOST skips the name lookup altogether.
  if (::getnameinfo(reinterpret_cast<sockaddr*>(&linuxAddress), length, buffer, sizeof buffer, nullptr, 0,
                    wantName ? 0 : NI_NUMERICHOST) != 0) {
    return WSAHOST_NOT_FOUND;
  }
  try {
    text = buffer;
  } catch (...) {
    return WSAEFAULT;
  }
  return 0;
}

}  // namespace Platform
