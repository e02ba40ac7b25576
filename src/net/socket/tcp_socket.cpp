/*
 * Connects a TCP stream to a host and moves bytes over it through the Platform socket calls. The
 * constructor resolves the name and passes one address after another to ConnectTo until one
 * connects. The connection then lives in descriptor_ of the Socket base, where kNoSocket means
 * unconnected and makes sends, receives and option calls fail at once.
 */
#include "net/socket/tcp_socket.h"

#include <cstring>

#include "platform/net/socket.h"

TCPSocket::TCPSocket(const std::string& host, unsigned port, std::uint32_t timeoutMs) {
  Network::AddressList addresses;
  if (!addresses.Resolve(host.c_str(), Platform::WIN_AF_UNSPEC, Platform::WIN_SOCK_STREAM, 0, port)) return;
  for (const Network::SocketAddress& address : addresses.Addresses()) {
    if (ConnectTo(address, timeoutMs)) break;
  }
}

// The base destructor closes the descriptor after this body, so sending is shut down while it is
// still open.
TCPSocket::~TCPSocket() { Shutdown(); }

void TCPSocket::CloseDescriptor() {
  Shutdown();
  Socket::CloseDescriptor();
}

bool TCPSocket::ConnectTo(const Network::SocketAddress& address, std::uint32_t timeoutMs) {
  descriptor_ = Network::CreateSocket(address.Family(), Platform::WIN_SOCK_STREAM, 0);
  if (descriptor_ == Network::kNoSocket) return false;
  Platform::RawSocketAddress raw;
  std::memcpy(raw.bytes, address.bytes, sizeof raw.bytes);
  raw.length = address.length;
  if (Platform::ConnectSocket(descriptor_, raw, timeoutMs)) return true;
  // Puts descriptor_ back to kNoSocket, so the next address starts clean and a total failure
  // leaves the object unconnected.
  Socket::CloseDescriptor();
  return false;
}

bool TCPSocket::SetNoDelay(bool on) {
  return descriptor_ != Network::kNoSocket && Platform::SetNoDelay(descriptor_, on);
}

bool TCPSocket::SetKeepAlive() { return descriptor_ != Network::kNoSocket && Platform::SetKeepAlive(descriptor_); }

bool TCPSocket::Send(const void* buffer1, std::uint32_t length1, const void* buffer2, std::uint32_t length2,
                     const void* buffer3, std::uint32_t length3) {
  if (descriptor_ == Network::kNoSocket) return false;
  Platform::WSABUF buffers[3] = {{length1, static_cast<std::uint8_t*>(const_cast<void*>(buffer1))},
                                 {length2, static_cast<std::uint8_t*>(const_cast<void*>(buffer2))},
                                 {length3, static_cast<std::uint8_t*>(const_cast<void*>(buffer3))}};
  // Only trailing empty buffers are dropped: lengths 10, 0, 5 still pass three buffers, and
  // success then needs exactly 15 bytes sent.
  const std::uint32_t count = length3 != 0 ? 3 : length2 != 0 ? 2 : 1;
  const std::int64_t sent = Platform::SendBuffers(descriptor_, buffers, count);
  return sent >= 0 && static_cast<std::uint64_t>(sent) == std::uint64_t{length1} + length2 + length3;
}

std::uint32_t TCPSocket::Receive(void* buffer1, std::uint32_t length1, void* buffer2, std::uint32_t length2,
                                 bool partial) {
  if (descriptor_ == Network::kNoSocket) return 0;
  Platform::WSABUF buffers[2] = {{length1, static_cast<std::uint8_t*>(buffer1)},
                                 {length2, static_cast<std::uint8_t*>(buffer2)}};
  Platform::WSABUF* next = buffers;
  std::uint32_t count = length2 != 0 ? 2 : 1;
  std::uint32_t total = 0;
  while (count > 0) {
    const std::int64_t received = Platform::ReceiveBuffers(descriptor_, next, count);
    // An error or the end of the stream keeps what came before, so a full read is recognised by
    // comparing the total with the lengths asked.
    if (received <= 0) break;
    total += static_cast<std::uint32_t>(received);
    if (partial) break;
    Platform::AdvanceBuffers(next, count, static_cast<std::uint64_t>(received));
  }
  return total;
}

void TCPSocket::Shutdown() {
  if (descriptor_ != Network::kNoSocket) Platform::ShutdownSend(descriptor_);
}

void TCPSocket::ReleaseDescriptor(std::vector<std::uint8_t>& bytes,
                                  std::unique_ptr<Network::SocketDescriptor>& owner) {
  bytes.assign(1, 0);
  // Taking the descriptor leaves kNoSocket here, so this object's destructor neither shuts down
  // nor closes the connection now held by owner.
  owner = std::make_unique<Network::SocketDescriptorDefault>(TakeDescriptor());
}
