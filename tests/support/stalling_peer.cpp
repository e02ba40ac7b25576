#include "support/stalling_peer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "support/time_bounds.h"

namespace TestSupport {
namespace {

// A TLS handshake record that announces a server hello of 122 bytes and
// brings only its first two: the client waits for the rest.
constexpr unsigned char kPartialServerHello[] = {0x16, 0x03, 0x03, 0x00, 0x7A, 0x02, 0x00};
// An LDAPMessage holding a BindResponse of success (resultCode 0, empty
// matchedDN and diagnosticMessage), SEQUENCE { INTEGER id, [APPLICATION 1]
// { ... } }: the head, the messageID's one byte, the tail.
constexpr unsigned char kBindGrantedHead[] = {0x30, 0x0C, 0x02, 0x01};
constexpr unsigned char kBindGrantedTail[] = {0x61, 0x07, 0x0A, 0x01, 0x00, 0x04, 0x00, 0x04, 0x00};

// The messageID of a bind request that came whole in `bytes` and fits one
// byte (a client's first message is 1); -1 when it is not one.
int BindRequestId(const unsigned char* bytes, std::size_t size) {
  // SEQUENCE, its length in short or long form, then INTEGER of one byte.
  if (size < 2 || bytes[0] != 0x30) return -1;
  std::size_t at = 2 + ((bytes[1] & 0x80) != 0 ? (bytes[1] & 0x7F) : 0);
  if (at + 4 > size || bytes[at] != 0x02 || bytes[at + 1] != 1 || bytes[at + 3] != 0x60) return -1;
  return bytes[at + 2];
}

// What the test writes to wake the serving thread.
constexpr char kStop = 's';
constexpr char kHangUp = 'h';

}  // namespace

StallingPeer::StallingPeer(Stall stall, std::uint16_t port) : stall_(stall) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const int reuse = 1;
  if (listener_ >= 0) ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread(&StallingPeer::Serve, this);
}

StallingPeer::~StallingPeer() {
  if (thread_.joinable()) {
    (void)!::write(wake_[1], &kStop, 1);
    thread_.join();
  }
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

bool StallingPeer::WaitForClients(std::size_t count, std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> hold(lock_);
  return changed_.wait_for(hold, Scaled(bound), [&] { return clients_ >= count; });
}

std::size_t StallingPeer::Clients() const {
  std::lock_guard<std::mutex> hold(lock_);
  return clients_;
}

void StallingPeer::HangUp() {
  if (thread_.joinable()) (void)!::write(wake_[1], &kHangUp, 1);
}

bool StallingPeer::WaitForClosed(std::size_t count, std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> hold(lock_);
  return changed_.wait_for(hold, Scaled(bound), [&] { return closed_ >= count; });
}

bool StallingPeer::Read(int connection, bool& first, bool& bound) {
  unsigned char buffer[4096];
  const ssize_t count = ::read(connection, buffer, sizeof buffer);
  if (count <= 0) return false;
  if (!first) return true;
  // A client's bind comes in one piece on loopback.
  if (stall_ == Stall::kAfterLdapBind && !bound) {
    const int id = BindRequestId(buffer, static_cast<std::size_t>(count));
    if (id < 0) return true;
    unsigned char granted[sizeof kBindGrantedHead + 1 + sizeof kBindGrantedTail];
    std::memcpy(granted, kBindGrantedHead, sizeof kBindGrantedHead);
    granted[sizeof kBindGrantedHead] = static_cast<unsigned char>(id);
    std::memcpy(granted + sizeof kBindGrantedHead + 1, kBindGrantedTail, sizeof kBindGrantedTail);
    (void)!::write(connection, granted, sizeof granted);
    bound = true;
    return true;
  }
  first = false;
  if (stall_ == Stall::kInHandshake) (void)!::write(connection, kPartialServerHello, sizeof kPartialServerHello);
  std::lock_guard<std::mutex> hold(lock_);
  ++clients_;
  changed_.notify_all();
  return true;
}

void StallingPeer::Serve() {
  // Each open connection: whether its first bytes are still to come, and
  // whether its bind was granted.
  struct Held {
    bool first = true;
    bool bound = false;
  };
  std::map<int, Held> connections;
  for (;;) {
    std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto& [connection, held] : connections) watched.push_back({connection, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) {
      char word = kStop;
      if (::read(wake_[0], &word, 1) != 1 || word == kStop) break;
      for (const auto& [connection, held] : connections) ::close(connection);
      connections.clear();
      continue;
    }
    if (watched[1].revents & POLLIN) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) connections.emplace(connection, Held());
    }
    for (std::size_t i = 2; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      Held& held = connections[watched[i].fd];
      if (!Read(watched[i].fd, held.first, held.bound)) {
        ::close(watched[i].fd);
        connections.erase(watched[i].fd);
        std::lock_guard<std::mutex> hold(lock_);
        ++closed_;
        changed_.notify_all();
      }
    }
  }
  for (const auto& [connection, held] : connections) ::close(connection);
}

}  // namespace TestSupport
