#pragma once
#include <cstdint>
#include <string>

#include "net/socket/socket_address.h"
#include "net/socket/stream_socket.h"

// A TCP client socket: resolves the host and connects to the first address
// that answers. Construction never fails; a socket that could not connect
// holds descriptor -1. Blocking send and receive.
class TCPSocket : public Socket, public Network::StreamSocket {
 public:
  // timeoutMs 0: connect without time limit.
  TCPSocket(const std::string& host, unsigned port, std::uint32_t timeoutMs);
  ~TCPSocket() override;

  void CloseDescriptor() override;

  bool SetNoDelay(bool on) override;
  bool SetKeepAlive() override;
  bool Send(const void* buffer1, std::uint32_t length1, const void* buffer2 = nullptr, std::uint32_t length2 = 0,
            const void* buffer3 = nullptr, std::uint32_t length3 = 0) override;
  std::uint32_t Receive(void* buffer1, std::uint32_t length1, void* buffer2 = nullptr, std::uint32_t length2 = 0,
                        bool partial = false) override;
  bool Interrupt() override { return false; }
  void Shutdown() override;
  void ReleaseDescriptor(std::vector<std::uint8_t>& bytes,
                         std::unique_ptr<Network::SocketDescriptor>& owner) override;
  Socket& GetSocket() override { return *this; }
  std::uint8_t GetCapabilityFlags() const override { return 0; }

  bool ConnectTo(const Network::SocketAddress& address, std::uint32_t timeoutMs);
};
