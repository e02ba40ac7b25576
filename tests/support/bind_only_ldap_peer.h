#pragma once

// A directory stand-in on 127.0.0.1 that grants every bind and answers
// nothing else: a client binds, sends its request and waits for an answer
// that never comes. It counts the requests it holds. For the directory
// client's request time-outs and cancels.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace TestSupport {

class BindOnlyLdapPeer {
 public:
  BindOnlyLdapPeer();
  ~BindOnlyLdapPeer();
  BindOnlyLdapPeer(const BindOnlyLdapPeer&) = delete;
  BindOnlyLdapPeer& operator=(const BindOnlyLdapPeer&) = delete;

  // 0 when the listener could not be opened.
  std::uint16_t Port() const { return port_; }
  // "ldap://127.0.0.1:port"
  std::string Uri() const { return "ldap://127.0.0.1:" + std::to_string(port_); }
  // Waits until `count` requests other than binds have come; false after
  // the bound.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds bound);

 private:
  void Serve();
  // Answers the binds among the whole messages at the front of `received`
  // and counts the rest; the bytes of a message not whole yet stay.
  void Take(int connection, std::string& received);

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::mutex lock_;
  std::condition_variable changed_;
  std::size_t requests_ = 0;
  std::thread thread_;
};

}  // namespace TestSupport
