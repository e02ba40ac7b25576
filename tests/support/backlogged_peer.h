#pragma once

// A TCP listener on 127.0.0.1 whose queue of connections is full: it listens
// with room for one, fills that itself and accepts nothing, so the kernel
// drops every later SYN and a client's connect neither completes nor fails
// until the client gives up. For the clients' connect time-outs and cancels.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace TestSupport {

class BackloggedPeer {
 public:
  BackloggedPeer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // A backlog of 0 holds one connection: the filler's.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (filler_ < 0 || ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    port_ = ntohs(address.sin_port);
  }
  ~BackloggedPeer() {
    for (int descriptor : {filler_, listener_}) {
      if (descriptor >= 0) ::close(descriptor);
    }
  }
  BackloggedPeer(const BackloggedPeer&) = delete;
  BackloggedPeer& operator=(const BackloggedPeer&) = delete;

  // 0 when the listener could not be set up.
  std::uint16_t Port() const { return port_; }
  std::string Url(const char* scheme) const { return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_); }
  // How many connects to it are under way on this machine (sockets in
  // SYN-SENT towards its port): a client is then waiting in its connect.
  std::size_t PendingConnects() const {
    constexpr unsigned kSynSent = 2;  // the state's number in /proc/net/tcp
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    std::size_t pending = 0;
    while (std::getline(table, line)) {
      unsigned slot = 0, localAddress = 0, localPort = 0, remoteAddress = 0, remotePort = 0, state = 0;
      if (std::sscanf(line.c_str(), " %u: %8X:%4X %8X:%4X %2X", &slot, &localAddress, &localPort, &remoteAddress,
                      &remotePort, &state) == 6 &&
          remotePort == port_ && state == kSynSent) {
        ++pending;
      }
    }
    return pending;
  }

 private:
  int listener_ = -1;
  int filler_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace TestSupport
