#include "support/free_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <mutex>

namespace NetTest {
namespace {

// Blocks start here, clear of the ports services below 10000 commonly use.
constexpr unsigned kFirstBlockPort = 10000;
constexpr unsigned kBlockSize = 100;

// A socket bound to 127.0.0.1:port (0: the kernel picks), or -1. Bound
// without SO_REUSEADDR, so a port an earlier process's closed connections
// still hold in TIME_WAIT is not free: a test that binds it plainly would
// fail.
int BoundSocket(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool Bindable(std::uint16_t port) {
  const int fd = BoundSocket(port);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::uint16_t KernelPickedPort() {
  const int fd = BoundSocket(0);
  if (fd < 0) return 0;
  sockaddr_in address = {};
  socklen_t length = sizeof address;
  const bool named = ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  ::close(fd);
  return named ? ntohs(address.sin_port) : 0;
}

// The first port of the kernel's ephemeral range; 0 when unknown.
unsigned EphemeralRangeStart() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  unsigned low = 0;
  return range >> low ? low : 0;
}

struct PortBlock {
  std::mutex lock;
  bool claimTried = false;
  int claim = -1;      // bound to the block's first port while the process runs
  unsigned first = 0;  // 0: no block
  unsigned next = 0;
  FreePortHook hook;
};

PortBlock& Block() {
  static PortBlock block;
  return block;
}

void ClaimBlock(PortBlock& block) {
  const unsigned end = EphemeralRangeStart();
  if (end < kFirstBlockPort + kBlockSize) return;
  const unsigned blocks = (end - kFirstBlockPort) / kBlockSize;
  // Starting from the process id spreads parallel processes over the blocks.
  const auto start = static_cast<unsigned>(::getpid());
  for (unsigned i = 0; i < blocks; ++i) {
    const unsigned first = kFirstBlockPort + (start + i) % blocks * kBlockSize;
    // Held without SO_REUSEADDR, so no peer of another process can bind it either.
    const int fd = BoundSocket(static_cast<std::uint16_t>(first));
    if (fd < 0) continue;
    block.claim = fd;
    block.first = first;
    block.next = first + 1;
    return;
  }
}

// The block's next port that nothing is bound to; 0 when none is.
std::uint16_t NextBlockPort(PortBlock& block) {
  for (unsigned tried = 1; tried < kBlockSize; ++tried) {
    const auto port = static_cast<std::uint16_t>(block.next);
    block.next = block.next + 1 == block.first + kBlockSize ? block.first + 1 : block.next + 1;
    if (Bindable(port)) return port;
  }
  return 0;
}

}  // namespace

std::uint16_t FreePort() {
  PortBlock& block = Block();
  std::uint16_t port = 0;
  FreePortHook hook;
  {
    std::lock_guard<std::mutex> hold(block.lock);
    if (!block.claimTried) {
      block.claimTried = true;
      ClaimBlock(block);
    }
    if (block.first != 0) port = NextBlockPort(block);
    hook = block.hook;
  }
  if (port == 0) port = KernelPickedPort();
  if (hook) hook(port);
  return port;
}

FreePortHook SetFreePortHookForTesting(FreePortHook hook) {
  PortBlock& block = Block();
  std::lock_guard<std::mutex> hold(block.lock);
  std::swap(block.hook, hook);
  return hook;
}

}  // namespace NetTest
