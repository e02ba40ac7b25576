#pragma once

// A scripted HTTP/1.1 server on 127.0.0.1 for the transfer tests: each
// request is answered by the test's function, which may also stall. Requests
// are recorded in arrival order. One connection at a time, closed after each
// reply.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace WebTest {

struct Request {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string Header(const std::string& name) const {
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

struct Reply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Sends the headers and this many body bytes, then sends nothing more
  // until the server stops (a stalled transfer). -1: no stall.
  long stallAfter = -1;
};

// 200 or 206 for the request's "Range" over `content`, as a server that
// honours ranges answers; a HEAD gets the headers only.
Reply ServeContent(const Request& request, const std::string& content);

class ScriptServer {
 public:
  using Handler = std::function<Reply(const Request&)>;
  explicit ScriptServer(Handler handler);
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<Request> Requests() const;

 private:
  void Serve();
  void Answer(int connection);

  Handler handler_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  mutable std::mutex lock_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace WebTest
