#pragma once
#include <cstdint>
#include <memory>

#include "net/socket/stream_socket.h"
#include "platform/net/socket.h"

namespace Network {

// A socket whose waiting receive and send return at once when another thread
// calls Interrupt; interrupted for good. Process exit waits until every such
// socket has been destroyed.
class InterruptibleSocketImpl : public Socket, public InterruptibleSocket {
 public:
  explicit InterruptibleSocketImpl(SocketHandle descriptor);
  ~InterruptibleSocketImpl() override;

  bool SetNoDelay(bool on) override;
  bool SetKeepAlive() override;
  bool Send(const void* buffer1, std::uint32_t length1, const void* buffer2 = nullptr, std::uint32_t length2 = 0,
            const void* buffer3 = nullptr, std::uint32_t length3 = 0) override;
  // 0 on a failure, an interruption or a closed connection, even after data.
  std::uint32_t Receive(void* buffer1, std::uint32_t length1, void* buffer2 = nullptr, std::uint32_t length2 = 0,
                        bool partial = false) override;
  bool Interrupt() override;
  void Shutdown() override;
  void ReleaseDescriptor(std::vector<std::uint8_t>& bytes, std::unique_ptr<SocketDescriptor>& owner) override;
  Socket& GetSocket() override { return *this; }
  std::uint8_t GetCapabilityFlags() const override { return 2; }

 private:
  Platform::SOCKET_INTERRUPT interrupt_;
};

std::unique_ptr<InterruptibleSocket> CreateInterruptibleSocket(SocketHandle descriptor);

// The number of interruptible sockets alive in the process.
std::size_t LiveInterruptibleSockets();

}  // namespace Network
