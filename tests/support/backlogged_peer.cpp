/*
 * Fills a loopback listener's queue with a connection of its own, and counts the connects left
 * waiting by reading the kernel's TCP table. The listener must be up before the filler connects,
 * and the port is stored last; PendingConnects matches table lines against that port.
 */
#include "support/backlogged_peer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace TestSupport {
namespace {

constexpr int kSynSent = 2;  // the state's number in /proc/net/tcp

}  // namespace

BackloggedPeer::BackloggedPeer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed port lets the kernel choose a free one; getsockname writes it back here for the
  // filler's connect.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // A backlog of 0 holds one connection: the filler's.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // port_ is still 0 here, which marks the failed setup; the destructor closes whatever was
    // opened.
    return;
  }
  filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (filler_ < 0 || ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
  port_ = ntohs(address.sin_port);
}

BackloggedPeer::~BackloggedPeer() {
  for (int descriptor : {filler_, listener_}) {
    if (descriptor >= 0) ::close(descriptor);
  }
}

std::size_t BackloggedPeer::PendingConnects() const {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  std::size_t pending = 0;
  while (std::getline(table, line)) {
    unsigned slot = 0, localAddress = 0, localPort = 0, remoteAddress = 0, remotePort = 0, state = 0;
    // The table prints ports in hex, so 1F90 is read as 8080 and compares with port_ in host
    // order.
    if (std::sscanf(line.c_str(), " %u: %8X:%4X %8X:%4X %2X", &slot, &localAddress, &localPort, &remoteAddress,
                    &remotePort, &state) == 6 &&
        remotePort == port_ && state == kSynSent) {
      ++pending;
    }
  }
  return pending;
}

}  // namespace TestSupport
