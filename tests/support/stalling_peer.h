#pragma once

// A TCP listener on 127.0.0.1 that accepts every connection, reads what the
// client sends and then stalls it: silent; or, once the client's TLS hello
// came, after the first bytes of a server hello, so the client waits in the
// middle of its handshake; or, to a directory client, after granting its
// LDAP bind, so the client waits on the request it sends next. Connections
// stay open until the client closes them, the test hangs up, or the peer
// goes. For the clients' time-outs and cancels.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class StallingPeer {
 public:
  enum class Stall { kSilent, kInHandshake, kAfterLdapBind };

  // On `port`, or on one the system picks (0).
  explicit StallingPeer(Stall stall, std::uint16_t port = 0);
  ~StallingPeer();
  StallingPeer(const StallingPeer&) = delete;
  StallingPeer& operator=(const StallingPeer&) = delete;

  // 0 when the listener could not be opened.
  std::uint16_t Port() const { return port_; }
  // "127.0.0.1:port".
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  // Waits until `count` clients have sent their first bytes (and, stalling
  // in the handshake, were answered with the partial hello; stalling after
  // the bind, have sent their request after it); false after the bound
  // (stretched by the build's factor, time_bounds.h, as the next one).
  bool WaitForClients(std::size_t count, std::chrono::milliseconds bound);
  // Waits until the clients have closed `count` connections; false after
  // the bound.
  bool WaitForClosed(std::size_t count, std::chrono::milliseconds bound);
  // The clients that sent their first bytes so far.
  std::size_t Clients() const;
  // Closes the connections held now, as a server that gives up: each
  // client's wait ends with its connection lost. Later ones are held again.
  void HangUp();

 private:
  void Serve();
  // Reads what came; false when the client closed the connection. `first`
  // holds while the client's first bytes (after the bind, when granting
  // one) are still to come.
  bool Read(int connection, bool& first, bool& bound);

  Stall stall_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::size_t clients_ = 0;
  std::size_t closed_ = 0;
  std::thread thread_;
};

}  // namespace TestSupport
