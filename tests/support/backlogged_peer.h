#pragma once

// A TCP listener on 127.0.0.1 whose queue of connections is full: it listens
// with room for one, fills that itself and accepts nothing, so the kernel
// drops every later SYN and a client's connect neither completes nor fails
// until the client gives up. For the clients' connect time-outs and cancels.

#include <cstdint>
#include <string>

namespace TestSupport {

class BackloggedPeer {
 public:
  BackloggedPeer();
  ~BackloggedPeer();
  BackloggedPeer(const BackloggedPeer&) = delete;
  BackloggedPeer& operator=(const BackloggedPeer&) = delete;

  // 0 when the listener could not be set up.
  std::uint16_t Port() const { return port_; }
  std::string Url(const char* scheme) const { return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_); }
  // How many connects to it are under way on this machine (sockets in
  // SYN-SENT towards its port): a client is then waiting in its connect.
  std::size_t PendingConnects() const;

 private:
  int listener_ = -1;
  int filler_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace TestSupport
