/*
 * Answers LDAP binds on loopback with success and leaves other requests unanswered, counting them,
 * except unbinds, so that a test can wait for their arrival. The constructor opens the listener
 * and a wake pipe, then starts Serve on a thread; Serve gathers each connection's bytes and hands
 * them to Take, which cuts out whole messages. The count is shared with WaitForRequests under
 * lock_, and changed_ announces each increase.
 */
#include "support/bind_only_ldap_peer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <vector>

namespace TestSupport {
namespace {

constexpr unsigned char kSequence = 0x30;
constexpr unsigned char kInteger = 0x02;
constexpr unsigned char kBindRequest = 0x60;
constexpr unsigned char kBindResponse = 0x61;
constexpr unsigned char kUnbindRequest = 0x42;
// The rest of a BindResponse: resultCode success, empty matchedDN and
// diagnosticMessage.
constexpr unsigned char kBindSucceeded[] = {0x0A, 0x01, 0x00, 0x04, 0x00, 0x04, 0x00};

// A BER length at `at`: its value and where the content starts; false when
// the bytes are not all there yet.
bool ReadLength(const std::string& bytes, std::size_t& at, std::size_t& length) {
  if (at >= bytes.size()) return false;
  const auto first = static_cast<unsigned char>(bytes[at++]);
  // With the high bit clear the byte is the length itself: 0x26 means 38.
  if ((first & 0x80) == 0) {
    length = first;
    return true;
  }
  // Otherwise the low seven bits say how many length bytes follow, highest first: 82 01 0A gives
  // 266.
  const std::size_t count = first & 0x7F;
  if (count > sizeof length || at + count > bytes.size()) return false;
  length = 0;
  for (std::size_t i = 0; i < count; ++i) length = length << 8 | static_cast<unsigned char>(bytes[at++]);
  return true;
}

}  // namespace

BindOnlyLdapPeer::BindOnlyLdapPeer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  // The thread starts last, since Serve uses the listener and the pipe at once.
  thread_ = std::thread(&BindOnlyLdapPeer::Serve, this);
}

BindOnlyLdapPeer::~BindOnlyLdapPeer() {
  // Serve polls without a time limit, so without this byte the join would never return. After a
  // failed setup there is no thread to stop.
  if (thread_.joinable()) {
    (void)!::write(wake_[1], "s", 1);
    thread_.join();
  }
  for (int descriptor : {listener_, wake_[0], wake_[1]}) {
    if (descriptor >= 0) ::close(descriptor);
  }
}

bool BindOnlyLdapPeer::WaitForRequests(std::size_t count, std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> hold(lock_);
  // The count runs from the peer's start and is checked before waiting, so requests that came
  // earlier satisfy it at once.
  return changed_.wait_for(hold, bound, [&] { return requests_ >= count; });
}

void BindOnlyLdapPeer::Take(int connection, std::string& received) {
  for (;;) {
    // LDAPMessage: SEQUENCE { messageID INTEGER, protocolOp [APPLICATION n] ... }
    std::size_t at = 1, length = 0;
    // The length sits after the one-byte tag, hence at = 1. An incomplete message stays in
    // received until more bytes come.
    if (received.empty() || !ReadLength(received, at, length) || at + length > received.size()) return;
    const std::string message = received.substr(at, length);
    received.erase(0, at + length);
    std::size_t idAt = 1, idLength = 0;
    if (message.empty() || static_cast<unsigned char>(message[0]) != kInteger ||
        !ReadLength(message, idAt, idLength) || idAt + idLength >= message.size()) {
      // The message is already removed from received, so a malformed one is dropped and the next
      // is tried.
      continue;
    }
    const auto operation = static_cast<unsigned char>(message[idAt + idLength]);
    if (operation == kBindRequest) {
      std::string answer = {static_cast<char>(kInteger), static_cast<char>(idLength)};
      // The client matches an answer to its request by the message id, so the id is echoed.
      answer += message.substr(idAt, idLength);
      answer += {static_cast<char>(kBindResponse), static_cast<char>(sizeof kBindSucceeded)};
      answer.append(reinterpret_cast<const char*>(kBindSucceeded), sizeof kBindSucceeded);
      // The outer length is known only now: a one-byte id gives 3 + 2 + 7 = 12 bytes of content.
      answer = std::string{static_cast<char>(kSequence), static_cast<char>(answer.size())} + answer;
      (void)!::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    } else if (operation != kUnbindRequest) {
      std::lock_guard<std::mutex> hold(lock_);
      ++requests_;
      changed_.notify_all();
    }
  }
}

void BindOnlyLdapPeer::Serve() {
  // Each open connection and the bytes of its message still to come whole.
  std::map<int, std::string> connections;
  for (;;) {
    // The list is rebuilt each round with the pipe at 0 and the listener at 1, so connections
    // start at index 2.
    std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto& [connection, received] : connections) watched.push_back({connection, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) break;
    if (watched[1].revents & POLLIN) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      // A new connection is not in this round's list; it is first read in the next round.
      if (connection >= 0) connections.emplace(connection, std::string());
    }
    for (std::size_t i = 2; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = ::read(watched[i].fd, buffer, sizeof buffer);
      // Zero means the client closed its end, a negative count that the read failed; both end the
      // connection.
      if (count <= 0) {
        ::close(watched[i].fd);
        connections.erase(watched[i].fd);
        continue;
      }
      std::string& received = connections[watched[i].fd];
      received.append(buffer, static_cast<std::size_t>(count));
      Take(watched[i].fd, received);
    }
  }
  // The destructor closes only the listener and the pipe, so connections still open are closed
  // here.
  for (const auto& [connection, received] : connections) ::close(connection);
}

}  // namespace TestSupport
