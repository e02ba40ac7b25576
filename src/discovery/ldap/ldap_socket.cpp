/*
 * Opens the TCP or local sockets that libldap will use, in a way that a cancelled call can
 * interrupt. ConnectLdapSocket turns the URL into a list of addresses and tries them in order,
 * each with a non-blocking connect that is polled together with a wake-up descriptor set by the
 * call's stop. The first connected socket passes to the caller; until then a Descriptor owns it
 * and closes it on failure. Failures are recorded as the thread's last LDAP error. StopShutsSocket
 * covers the time after the connect.
 */
#include "discovery/ldap/ldap_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/threading/call_cancellation.h"
#include "discovery/ldap/ldap_errors.h"
#include "platform/net/socket.h"

namespace DedIzeriz::Detail {
namespace {

// Owns one file descriptor, with -1 for none. Copying is ruled out because two owners would close
// the same number twice, the second time perhaps hitting an unrelated file; Release gives the
// number away without closing it.
class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return descriptor_; }
  int Release() { return std::exchange(descriptor_, -1); }
  void Reset(int descriptor) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
  }

 private:
  int descriptor_;
};

// Holds a copy of an address of any family, so the resolver's list can be freed before the
// connects begin.
struct Target {
  sockaddr_storage address{};
  socklen_t length = 0;
};

// The addresses to try; false with the reason when there are none.
bool FindTargets(const LDAPURLDesc& url, std::vector<Target>& targets, std::string& why) {
  const std::string scheme = url.lud_scheme != nullptr ? url.lud_scheme : "ldap";
  const std::string host = url.lud_host != nullptr ? url.lud_host : "";
  if (scheme == "ldapi") {
    Target target;
    auto& local = reinterpret_cast<sockaddr_un&>(target.address);
    // The comparison is >= because the terminating NUL needs a byte too: a 108-byte sun_path takes
    // a path of at most 107 characters.
    if (host.empty() || host.size() >= sizeof local.sun_path) {
      why = "no usable socket path";
      return false;
    }
    local.sun_family = AF_UNIX;
    std::memcpy(local.sun_path, host.c_str(), host.size() + 1);
    target.length = sizeof local;
    targets.push_back(target);
    return true;
  }
  // A port of 0 means that the URL named none; the scheme then decides.
  const int port = url.lud_port != 0 ? url.lud_port : scheme == "ldaps" ? LDAPS_PORT : LDAP_PORT;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type the resolver would list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int resolved = ::getaddrinfo(host.empty() ? "localhost" : host.c_str(), std::to_string(port).c_str(), &hints,
                                     &found);
  if (resolved != 0) {
    why = std::string(::gai_strerror(resolved)) + " (" + host + ")";
    return false;
  }
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Target target;
    std::memcpy(&target.address, entry->ai_addr, entry->ai_addrlen);
    target.length = entry->ai_addrlen;
    targets.push_back(target);
  }
  ::freeaddrinfo(found);
  return true;
}

// Waits until the connect under way ends, the time is up or the stop wakes
// the wait; 0 once connected, else the errno (ECANCELED for the stop).
int AwaitConnect(int socket, int wake, std::chrono::milliseconds timeout) {
  // Fixed once before the loop, so a wait restarted after a signal gets only the time that is
  // left.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  pollfd entries[] = {{socket, POLLOUT, 0}, {wake, POLLIN, 0}};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped at 0 because poll takes a negative time-out as no time-out at all.
    const int ready = ::poll(entries, 2, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return errno;
    if (ready == 0) return ETIMEDOUT;
    // Looked at before the socket, so a stop wins when both are ready.
    if (entries[1].revents != 0) return ECANCELED;
    int error = 0;
    socklen_t size = sizeof error;
    // The socket also becomes ready when the connect fails; SO_ERROR tells the cases apart, with 0
    // for connected and for example ECONNREFUSED for a refusal.
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
  }
}

// 0 with the connected, blocking socket, else the errno.
int ConnectTo(const Target& target, int wake, std::chrono::milliseconds timeout, Descriptor& socket) {
  // Non-blocking, so that connect returns at once and the waiting is done in poll, where the stop
  // can end it.
  socket.Reset(::socket(target.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.Get() < 0) return errno;
  int error = 0;
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&target.address), target.length) != 0) {
    // After EINTR the connect carries on in the background just as with EINPROGRESS, so it is
    // awaited and not started again.
    error = errno == EINPROGRESS || errno == EINTR ? AwaitConnect(socket.Get(), wake, timeout) : errno;
  }
  if (error != 0) return error;
  const int flags = ::fcntl(socket.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(socket.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  return 0;
}

}  // namespace

int ConnectLdapSocket(const LDAPURLDesc& url, std::chrono::milliseconds timeout, int& descriptor) {
  // Checked first so that a call already cancelled does not start a name lookup.
  if (Common::IsCallCancelled()) return RecordClientLdapError(LDAP_USER_CANCELLED);
  std::vector<Target> targets;
  std::string why;
  if (!FindTargets(url, targets, why)) return RecordClientLdapError(LDAP_SERVER_DOWN, why);
  // The stop sets the wake-up, which stays set: a stop that comes before a
  // wait begins still ends it.
  const Descriptor wake(Platform::CreateSocketInterrupt());
  if (wake.Get() < 0) return RecordClientLdapError(LDAP_LOCAL_ERROR, std::strerror(errno));
  // Declared after the wake-up descriptor and so destroyed before it. The destructor of a
  // stop_callback waits for a callback running on another thread, so the descriptor is still open
  // whenever the callback uses it.
  const std::stop_callback onStop(Common::CurrentCallToken(), [&wake] { Platform::SetSocketInterrupt(wake.Get()); });
  // Reported only if the list of addresses is empty and the loop never runs.
  int error = ENOENT;
  for (const Target& target : targets) {
    Descriptor socket;
    // Each address gets the full time-out: two silent addresses at 5 seconds each take up to 10
    // seconds.
    error = ConnectTo(target, wake.Get(), timeout, socket);
    if (error == 0) {
      descriptor = socket.Release();
      return LDAP_SUCCESS;
    }
    if (error == ECANCELED) break;
  }
  // Tells a cancelled call from an unreachable server; otherwise the error of the last address
  // tried is reported.
  if (Common::IsCallCancelled()) return RecordClientLdapError(LDAP_USER_CANCELLED);
  return RecordClientLdapError(LDAP_SERVER_DOWN, std::strerror(error));
}

// Destroying the watch waits for a ShutDown that is running, so the descriptor may be closed once
// the watch is gone, but not earlier.
StopShutsSocket::StopShutsSocket(int descriptor) : onStop_(Common::CurrentCallToken(), ShutDown{descriptor}) {}

// On the stopping thread: nothing of that thread's state is touched.
void StopShutsSocket::ShutDown::operator()() const noexcept { ::shutdown(descriptor, SHUT_RDWR); }

}  // namespace DedIzeriz::Detail
