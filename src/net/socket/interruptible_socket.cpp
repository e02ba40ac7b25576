/*
 * Sends and receives on a non-blocking basis and sleeps only in WaitSocket, which also watches the
 * socket's interrupt object. Another thread can therefore end a waiting call through Interrupt.
 * Each transfer loops over try, wait and try again until its buffers are done, and reports real
 * socket errors to the trace, while an interruption ends it without a report. Every object enters
 * a process-wide registry in its constructor and leaves it in its destructor, and the registry's
 * own destruction blocks until it is empty.
 */
#include "net/socket/interruptible_socket.h"

#include <condition_variable>
#include <mutex>
#include <set>

#include "core/error/error.h"
#include "core/error/trace.h"
#include "platform/system/last_error.h"

namespace Network {
namespace {

constexpr std::uint32_t kSocketError = 0x00030002;

// The live sockets; its destruction at process exit waits until none is left.
class InterruptibleSocketRegistry {
 public:
  ~InterruptibleSocketRegistry() {
    std::unique_lock<std::mutex> hold(lock_);
    // A socket that is never destroyed, such as one owned by a leaked object, makes process exit
    // hang here.
    empty_.wait(hold, [this] { return sockets_.empty(); });
  }
  void Register(const void* socket) {
    std::lock_guard<std::mutex> hold(lock_);
    sockets_.insert(socket);
  }
  void Unregister(const void* socket) {
    std::lock_guard<std::mutex> hold(lock_);
    sockets_.erase(socket);
    // Notified with the lock still held, so the waiting destructor cannot see the empty set and
    // destroy the condition variable before this call is done with it.
    if (sockets_.empty()) empty_.notify_all();
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> hold(lock_);
    return sockets_.size();
  }

 private:
  std::mutex lock_;
  std::condition_variable empty_;
  std::set<const void*> sockets_;
};

InterruptibleSocketRegistry g_registry;

void ReportFailure(std::uint32_t winsockError) {
  Common::Error error = Common::Error::FromCode(COMMON_ERROR_LOCATION, kSocketError);
  error.AddWindowsError(winsockError);
  Common::TraceText(1, error);
}

}  // namespace

InterruptibleSocketImpl::InterruptibleSocketImpl(SocketHandle descriptor)
    : Socket(descriptor), interrupt_(Platform::CreateSocketInterrupt()) {
  if (descriptor_ != kNoSocket) Platform::SetNoDelay(descriptor_, true);
  // The set compares addresses only. Constructor and destructor both pass the
  // InterruptibleSocketImpl pointer; a pointer to one of the two base classes could have another
  // address and would not match.
  g_registry.Register(this);
}

InterruptibleSocketImpl::~InterruptibleSocketImpl() {
  Platform::CloseSocketInterrupt(interrupt_);
  g_registry.Unregister(this);
}

bool InterruptibleSocketImpl::SetNoDelay(bool on) {
  return descriptor_ != kNoSocket && Platform::SetNoDelay(descriptor_, on);
}

bool InterruptibleSocketImpl::SetKeepAlive() { return Platform::SetKeepAlive(descriptor_); }

std::uint32_t InterruptibleSocketImpl::Receive(void* buffer1, std::uint32_t length1, void* buffer2,
                                               std::uint32_t length2, bool partial) {
  if (descriptor_ == kNoSocket) return 0;
  std::uint64_t total = 0;
  // Added in 64 bits, since two 32-bit lengths can exceed what 32 bits hold.
  const std::uint64_t wanted = std::uint64_t{length1} + length2;
  auto* first = static_cast<std::uint8_t*>(buffer1);
  auto* second = static_cast<std::uint8_t*>(buffer2);
  for (;;) {
    Platform::WSABUF buffers[2];
    std::uint32_t count = 1;
    // Both buffers are offered until the first is full, then only the rest of the second. With
    // lengths 4 and 6 and 7 bytes received, the next round asks for 3 bytes at second + 3.
    if (total < length1) {
      buffers[0] = {static_cast<std::uint32_t>(length1 - total), first + total};
      buffers[1] = {length2, second};
      count = length2 != 0 ? 2 : 1;
    } else {
      buffers[0] = {static_cast<std::uint32_t>(wanted - total), second + (total - length1)};
    }
    const std::int64_t received = Platform::TryReceiveBuffers(descriptor_, buffers, count);
    if (received < 0) {
      const std::uint32_t error = Platform::GetLastError();
      if (error != Platform::WSAEWOULDBLOCK) {
        ReportFailure(error);
        return 0;
      }
      // The interrupt is looked at only when there is nothing to read, so data that has already
      // arrived is still delivered after Interrupt.
      const Platform::SocketWait wait = Platform::WaitSocket(descriptor_, false, interrupt_);
      if (wait == Platform::SocketWait::Ready) continue;
      if (wait == Platform::SocketWait::Failed) ReportFailure(Platform::GetLastError());
      return 0;
    }
    // The peer has closed its side; bytes already placed in the buffers are not counted in the
    // result.
    if (received == 0) return 0;
    total += static_cast<std::uint64_t>(received);
    if (partial || total >= wanted) return static_cast<std::uint32_t>(total);
  }
}

bool InterruptibleSocketImpl::Send(const void* buffer1, std::uint32_t length1, const void* buffer2,
                                   std::uint32_t length2, const void* buffer3, std::uint32_t length3) {
  if (descriptor_ == kNoSocket) return false;
  Platform::WSABUF buffers[3] = {{length1, static_cast<std::uint8_t*>(const_cast<void*>(buffer1))},
                                 {length2, static_cast<std::uint8_t*>(const_cast<void*>(buffer2))},
                                 {length3, static_cast<std::uint8_t*>(const_cast<void*>(buffer3))}};
  // The last non-null buffer sets the count, and empty ones at the end are then dropped. If
  // nothing remains, the loop is skipped and the call succeeds without touching the socket.
  std::uint32_t count = buffer3 != nullptr ? 3 : buffer2 != nullptr ? 2 : 1;
  while (count > 0 && buffers[count - 1].len == 0) --count;
  Platform::WSABUF* next = buffers;
  while (count > 0) {
    const std::int64_t sent = Platform::TrySendBuffers(descriptor_, next, count);
    if (sent < 0) {
      const std::uint32_t error = Platform::GetLastError();
      if (error != Platform::WSAEWOULDBLOCK) {
        ReportFailure(error);
        return false;
      }
      const Platform::SocketWait wait = Platform::WaitSocket(descriptor_, true, interrupt_);
      if (wait == Platform::SocketWait::Ready) continue;
      if (wait == Platform::SocketWait::Failed) ReportFailure(Platform::GetLastError());
      return false;
    }
    // A send may take only part of the data, so next and count move past what was sent and the
    // loop goes on with the rest.
    Platform::AdvanceBuffers(next, count, static_cast<std::uint64_t>(sent));
  }
  return true;
}

bool InterruptibleSocketImpl::Interrupt() {
  Platform::SetSocketInterrupt(interrupt_);
  return true;
}

void InterruptibleSocketImpl::Shutdown() {
  if (descriptor_ != kNoSocket) Platform::ShutdownSend(descriptor_);
}

void InterruptibleSocketImpl::ReleaseDescriptor(std::vector<std::uint8_t>& bytes,
                                                std::unique_ptr<SocketDescriptor>& owner) {
  bytes.assign(1, 0);
  // After this the socket has no descriptor: Receive returns 0 and Send returns false, but the
  // object stays registered until it is destroyed.
  owner = std::make_unique<SocketDescriptorDefault>(TakeDescriptor());
}

std::unique_ptr<InterruptibleSocket> CreateInterruptibleSocket(SocketHandle descriptor) {
  return std::make_unique<InterruptibleSocketImpl>(descriptor);
}

std::size_t LiveInterruptibleSockets() { return g_registry.Count(); }

}  // namespace Network
