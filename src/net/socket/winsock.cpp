/*
 * Creates stream sockets and gives each descriptor one owner, a Socket or a
 * SocketDescriptorDefault, which closes it on destruction. Release and TakeDescriptor pass it on
 * and leave kNoSocket behind.
 */
#include "net/socket/winsock.h"

#include "net/socket/stream_socket.h"
#include "platform/net/socket.h"

namespace Network {

bool StartWinsock() noexcept {
  // The sockets of this system need no start-up: always available.
  return true;
}

SocketHandle CreateSocket(int family, int type, int protocol) noexcept {
  if (!StartWinsock() || type != Platform::WIN_SOCK_STREAM) return kNoSocket;
  return Platform::CreateStreamSocket(family, protocol);
}

SocketDescriptorDefault::~SocketDescriptorDefault() {
  if (descriptor_ != kNoSocket) Platform::CloseSocket(descriptor_);
}

// The caller must close the returned descriptor, as the destructor now skips it.
SocketHandle SocketDescriptorDefault::Release() {
  const SocketHandle descriptor = descriptor_;
  descriptor_ = kNoSocket;
  return descriptor;
}

}  // namespace Network

Socket::~Socket() {
  if (descriptor_ != Network::kNoSocket) Platform::CloseSocket(descriptor_);
}

void Socket::CloseDescriptor() {
  if (descriptor_ != Network::kNoSocket) {
    Platform::CloseSocket(descriptor_);
    // Without this reset the destructor would close the same number again, possibly a reused one.
    descriptor_ = Network::kNoSocket;
  }
}

Network::SocketHandle Socket::TakeDescriptor() noexcept {
  const Network::SocketHandle descriptor = descriptor_;
  descriptor_ = Network::kNoSocket;
  return descriptor;
}
