#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "net/socket/winsock.h"

namespace Network {

// Owns one descriptor and closes it when destroyed, unless released first.
class SocketDescriptor {
 public:
  SocketDescriptor() = default;
  SocketDescriptor(const SocketDescriptor&) = delete;
  SocketDescriptor& operator=(const SocketDescriptor&) = delete;
  virtual ~SocketDescriptor() = default;
  virtual bool IsValid() const = 0;
  virtual SocketHandle Get() const = 0;
  virtual SocketHandle Release() = 0;
};

class SocketDescriptorDefault : public SocketDescriptor {
 public:
  explicit SocketDescriptorDefault(SocketHandle descriptor) : descriptor_(descriptor) {}
  ~SocketDescriptorDefault() override;
  bool IsValid() const override { return descriptor_ != kNoSocket; }
  SocketHandle Get() const override { return descriptor_; }
  SocketHandle Release() override;

 private:
  SocketHandle descriptor_;
};

}  // namespace Network

// The descriptor part shared by both sockets.
class Socket {
 public:
  explicit Socket(Network::SocketHandle descriptor = Network::kNoSocket) : descriptor_(descriptor) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  virtual ~Socket();
  virtual void CloseDescriptor();
  virtual int GetKindCode() const { return 33; }

  Network::SocketHandle Descriptor() const noexcept { return descriptor_; }
  // Takes the descriptor out; the socket then holds -1 and closes nothing.
  Network::SocketHandle TakeDescriptor() noexcept;

 protected:
  Network::SocketHandle descriptor_;
};

namespace Network {

// A connected byte stream.
class StreamSocket {
 public:
  virtual ~StreamSocket() = default;
  virtual bool SetNoDelay(bool on) = 0;
  virtual bool SetKeepAlive() = 0;
  // Sends all bytes of the buffers (a null or empty later buffer is skipped).
  virtual bool Send(const void* buffer1, std::uint32_t length1, const void* buffer2 = nullptr,
                    std::uint32_t length2 = 0, const void* buffer3 = nullptr, std::uint32_t length3 = 0) = 0;
  // Fills the buffers (with partial, returns after the first data); the count.
  virtual std::uint32_t Receive(void* buffer1, std::uint32_t length1, void* buffer2 = nullptr,
                                std::uint32_t length2 = 0, bool partial = false) = 0;
  virtual bool Interrupt() = 0;
  virtual void Shutdown() = 0;
  // Hands the descriptor to a new SocketDescriptorDefault in owner.
  virtual void ReleaseDescriptor(std::vector<std::uint8_t>& bytes, std::unique_ptr<SocketDescriptor>& owner) = 0;
  virtual Socket& GetSocket() = 0;
  virtual std::uint8_t GetCapabilityFlags() const = 0;
};

class InterruptibleSocket : public StreamSocket {};

}  // namespace Network
