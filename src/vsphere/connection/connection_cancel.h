#pragma once

// Ends a session's network waits when its stop token stops: the stop shuts
// down every socket the watched contexts have open, so a TLS handshake, a send or
// a receive blocked on one returns at once, and the connections they open
// afterwards are shut down as they open. A TCP connect that has not reached
// its handshake (or a name lookup) still ends by itself, within the
// session's connect time-out. Shared by whoever may cancel and the sessions
// it watches.

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <utility>
#include <vector>

struct soap;

namespace VirtualWareRaw {

class ConnectionCancel : public std::enable_shared_from_this<ConnectionCancel> {
 public:
  explicit ConnectionCancel(std::stop_token token);
  ConnectionCancel(const ConnectionCancel&) = delete;
  ConnectionCancel& operator=(const ConnectionCancel&) = delete;

  // Any thread; a stop stays.
  bool IsCanceled() const;

  // Tracks the sockets of the context from now until the context ends. The
  // context's TLS context must exist already. The context's thread only.
  void Watch(soap* context);

  // The hooks' side: a socket of the context opened or about to close.
  void Opened(soap* context, int socket);
  void Closing(soap* context, int socket);
  // The context ends: none of its sockets is shut down afterwards.
  void Forget(soap* context);

 private:
  void ShutDownAll();

  std::stop_token token_;
  std::mutex lock_;
  std::vector<std::pair<soap*, int>> sockets_;
  // Last: it may run at once, and it must not outlive what it reaches.
  std::stop_callback<std::function<void()>> onStop_;
};

}  // namespace VirtualWareRaw
