/*
 * Serves HTTP on a loopback socket, one request per connection. The accept thread starts a thread
 * for each connection; Serve reads the request there, records it and answers from the handler or,
 * without one, from built-in routes. lock_ guards the records, the handler, the stop flag and the
 * hanging count, and changed_ wakes the threads that wait on the last two. Accepted sockets stay
 * open until the destructor has joined the threads.
 */
#include "agent/stand_in/http_stand_in.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace AgentTest {
namespace {

using Request = StandInRequest;

// Returns false when the peer closes or a read fails before the headers and the announced body are
// complete; Serve then neither records nor answers the request.
bool ReadRequest(int fd, Request& request) {
  std::string text;
  char buffer[4096];
  std::size_t headerEnd = std::string::npos;
  while ((headerEnd = text.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
    if (got <= 0) return false;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  std::size_t length = 0;
  std::size_t lineStart = text.find("\r\n") + 2;
  const std::string first = text.substr(0, lineStart - 2);
  request.method = first.substr(0, first.find(' '));
  // The target lies between the first and the last space: in "GET /a HTTP/1.1" these are at 3 and
  // 6, so 6 - 3 - 1 = 2 characters are taken from position 4.
  request.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
  while (lineStart < headerEnd) {
    const std::size_t lineEnd = text.find("\r\n", lineStart);
    const std::string line = text.substr(lineStart, lineEnd - lineStart);
    request.headers.push_back(line);
    if (line.rfind("Content-Length:", 0) == 0) length = std::strtoul(line.c_str() + 15, nullptr, 10);
    lineStart = lineEnd + 2;
  }
  // The last read may have brought part of the body along with the headers, so only the rest is
  // still to be received.
  request.body = text.substr(headerEnd + 4);
  while (request.body.size() < length) {
    const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
    if (got <= 0) return false;
    request.body.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

void Send(int fd, int status, const std::string& body, const std::string& extra = "") {
  // The socket stays open after the reply, so Content-Length is what tells the client where the
  // body ends. MSG_NOSIGNAL turns a vanished client into a failed send instead of a SIGPIPE that
  // would end the process.
  const std::string reply = "HTTP/1.1 " + std::to_string(status) + " Stand-in\r\nConnection: close\r\n" + extra +
                            "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
}

}  // namespace

std::string StandInRequest::Header(const std::string& name) const {
  for (const std::string& line : headers) {
    // Comparing the colon too keeps "Host" from matching a line such as "Host-Id: x".
    if (line.size() > name.size() && line.compare(0, name.size() + 1, name + ":") == 0) {
      const std::size_t value = line.find_first_not_of(' ', name.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  return {};
}

bool StandInRequest::HasHeader(const std::string& name) const {
  for (const std::string& line : headers) {
    if (line.compare(0, name.size() + 1, name + ":") == 0) return true;
  }
  return false;
}

HttpStandIn::HttpStandIn(Handler handler) : HttpStandIn() {
  // The delegated constructor has already started the accept thread, so the handler is set under
  // the same lock Serve copies it under.
  std::lock_guard<std::mutex> guard(lock_);
  handler_ = std::move(handler);
}

HttpStandIn::HttpStandIn() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address {};
  // sin_port stays 0, so bind picks a free port; getsockname writes the chosen one back into
  // address for port_.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the HTTP stand-in cannot listen");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

HttpStandIn::~HttpStandIn() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopped_ = true;
    // Shutting down wakes threads blocked in recv, while the descriptors stay reserved until those
    // threads are joined and can be closed without hitting a reused number.
    for (const int fd : clients_) ::shutdown(fd, SHUT_RDWR);
  }
  changed_.notify_all();
  ::shutdown(listener_, SHUT_RDWR);
  // The accept thread goes first because it alone adds to threads_ and clients_; after this join
  // both can be walked without the lock.
  acceptor_.join();
  for (std::thread& thread : threads_) thread.join();
  for (const int fd : clients_) ::close(fd);
  ::close(listener_);
}

void HttpStandIn::Accept() {
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    // The destructor may already have gone through clients_, so a connection accepted this late
    // would never be shut down there and is closed here.
    if (stopped_) {
      ::close(fd);
      return;
    }
    clients_.push_back(fd);
    threads_.emplace_back([this, fd] { Serve(fd); });
  }
}

void HttpStandIn::Serve(int fd) {
  Request request;
  if (!ReadRequest(fd, request)) return;
  Handler handler;
  {
    std::lock_guard<std::mutex> guard(lock_);
    ++requests_;
    received_.push_back(request);
    // The copy lets the handler run outside the lock, so one that blocks does not hold up other
    // connections or calls to Received.
    handler = handler_;
  }
  if (handler) {
    const StandInReply reply = handler(request);
    Send(fd, reply.status, reply.body);
  } else if (request.target.rfind("/echo", 0) == 0) {
    std::string body = request.method + "\n" + request.target + "\n";
    for (const std::string& line : request.headers) body += line + "\n";
    Send(fd, 200, body + "body=" + request.body);
  } else if (request.target.rfind("/status/", 0) == 0) {
    // The number follows the 8 characters of "/status/", so "/status/503" answers 503.
    Send(fd, std::atoi(request.target.c_str() + 8), "{\"domain\":\"D\",\"code\":\"C\"}");
  } else if (request.target == "/redirect") {
    Send(fd, 302, "", "Location: http://127.0.0.2:" + std::to_string(port_) + "/echo\r\n");
  } else if (request.target == "/hang") {
    std::unique_lock<std::mutex> guard(lock_);
    ++hanging_;
    changed_.notify_all();
    // The wait releases the lock and ends only once stopped_ is set; the thread then returns
    // without sending a reply.
    changed_.wait(guard, [this] { return stopped_; });
  } else {
    Send(fd, 404, "no such thing");
  }
}

bool HttpStandIn::WaitForHanging(std::size_t count) {
  std::unique_lock<std::mutex> guard(lock_);
  return changed_.wait_for(guard, std::chrono::seconds(20), [&] { return hanging_ >= count; });
}

std::vector<StandInRequest> HttpStandIn::Received() {
  std::lock_guard<std::mutex> guard(lock_);
  return received_;
}

std::size_t HttpStandIn::Requests() {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

}  // namespace AgentTest
