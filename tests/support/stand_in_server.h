#pragma once

// A scripted HTTP(S) service standing in for a cloud service: every request is
// recorded and answered by the test's handler. It listens on one loopback
// address and port, one connection at a time, one request per connection.
// With TLS it presents the test CA's server certificate (127.0.0.1,
// localhost).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/peers.h"

namespace TestSupport {

struct Received {
  std::string method;
  std::string target;  // path and query as sent
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
};

using Handler = std::function<Reply(const Received&)>;

class StandInServer {
 public:
  StandInServer() = default;
  ~StandInServer();
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  // Port 0 takes a free one.
  TestSupport::PeerProblem Start(Handler handler, bool tls, std::uint16_t port);
  void Stop();
  std::uint16_t Port() const { return port_; }
  std::vector<Received> Requests();

 private:
  void Run();
  void Serve(int fd);

  Handler handler_;
  void* tls_ = nullptr;  // SSL_CTX
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::mutex lock_;
  std::vector<Received> requests_;
  std::thread thread_;
};

// Moves the test process into a network namespace of its own with loopback
// up, once, so its stand-ins can listen on 127.0.0.1:443 without meeting any
// other test's. A problem names why that is not possible.
TestSupport::PeerProblem EnterPrivateNetwork();

}  // namespace TestSupport
