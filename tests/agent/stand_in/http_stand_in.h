#pragma once

// The agent-core service's HTTP side on 127.0.0.1 (a free port), one thread
// per connection, one request per connection:
//   /echo...       200, the body lists the request: method, target, each
//                  header line, then "body=" and the body
//   /status/NNN    status NNN with the body {"domain":"D","code":"C"}
//   /hang          no answer until the stand-in stops
//   /redirect      302 to /echo of another loopback port
// Anything else is 404. Given a handler, the stand-in answers every request
// with it instead.

#include <condition_variable>
#include <functional>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace AgentTest {

struct StandInRequest {
  std::string method;
  std::string target;
  std::vector<std::string> headers;
  std::string body;
  // The value of the first header line with the name; nothing: "".
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

struct StandInReply {
  int status = 200;
  std::string body;
};

class HttpStandIn {
 public:
  using Handler = std::function<StandInReply(const StandInRequest&)>;
  HttpStandIn();
  explicit HttpStandIn(Handler handler);
  ~HttpStandIn();
  HttpStandIn(const HttpStandIn&) = delete;
  HttpStandIn& operator=(const HttpStandIn&) = delete;

  std::uint16_t Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Waits (bounded) until `count` requests for /hang are being held.
  bool WaitForHanging(std::size_t count);
  std::size_t Requests();
  // Every request so far, in arrival order.
  std::vector<StandInRequest> Received();

 private:
  void Accept();
  void Serve(int fd);

  Handler handler_;
  std::vector<StandInRequest> received_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::mutex lock_;
  std::condition_variable changed_;
  bool stopped_ = false;
  std::size_t hanging_ = 0;
  std::size_t requests_ = 0;
  std::vector<int> clients_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace AgentTest
