#pragma once

// A one-connection TCP server on 127.0.0.1 for the connection-check tests:
// it accepts one client, runs the script on it (the script reads the request
// with ReadRequest and answers or not) and closes. A Listener alone just
// accepts and holds connections (a tunnel target).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace FrameworkTest {

class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 8);
    socklen_t size = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { Close(); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::uint16_t Port() const { return port_; }
  int Fd() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

class ScriptedProxy {
 public:
  using Script = std::function<void(ScriptedProxy& self, int client)>;

  explicit ScriptedProxy(Script script) : script_(std::move(script)) {
    thread_ = std::thread([this] {
      const int client = ::accept(listener_.Fd(), nullptr, nullptr);
      if (client < 0) return;
      accepted_ = true;
      script_(*this, client);
      ::close(client);
    });
  }
  ~ScriptedProxy() {
    release_ = true;
    ::shutdown(listener_.Fd(), SHUT_RDWR);
    thread_.join();
  }

  std::uint16_t Port() const { return listener_.Port(); }
  bool Accepted() const { return accepted_; }
  // The request as read; complete once the client's call has returned.
  std::string Request() const { return request_; }

  // Reads up to the empty line that ends the request header.
  void ReadRequest(int client) {
    char c = 0;
    while (request_.find("\r\n\r\n") == std::string::npos && ::recv(client, &c, 1, 0) == 1) request_ += c;
  }
  static void Send(int client, const std::string& bytes) { ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // Keeps the connection open until the client closes it or the test ends.
  void Hold(int client) {
    char c = 0;
    while (!release_ && ::recv(client, &c, 1, 0) > 0) {
    }
  }

 private:
  Listener listener_;
  Script script_;
  std::string request_;
  std::atomic<bool> accepted_{false};
  std::atomic<bool> release_{false};
  std::thread thread_;
};

}  // namespace FrameworkTest
