#pragma once
#include <ldap.h>

#include <chrono>
#include <stop_token>

// The directory client's sockets are its own, so that a stop of the calling
// thread's call (core/threading/call_cancellation.h) reaches every wait on
// them: the client connects them itself, waiting on the stop as well as on
// the socket, and hands each to libldap; while a connection serves a call,
// the call's stop shuts its socket down, so a TLS handshake, a send or a
// receive that libldap has blocked on returns at once. The name lookup
// before a connect is not cut short; it ends within the resolver's own
// time-out.
namespace DedIzeriz::Detail {

// Connects to the server of the URL: for ldap and ldaps to the host's port
// (389 and 636 unless the URL names one), trying the host's addresses in the
// resolver's order for up to `timeout` each; for ldapi to the local socket
// that the host names. LDAP_SUCCESS with the connected, blocking descriptor,
// which the caller then owns; else LDAP_SERVER_DOWN, or LDAP_USER_CANCELLED
// once the call is cancelled, and the thread's last LDAP error says why.
int ConnectLdapSocket(const LDAPURLDesc& url, std::chrono::milliseconds timeout, int& descriptor);

// While it lives, a stop of the calling thread's call shuts the socket down
// (at once when the call is cancelled already). The descriptor must stay
// open until the watch ends, so no other file can have taken its number when
// the stop comes: a connection watches a duplicate of its own, which libldap
// never closes.
class StopShutsSocket {
 public:
  explicit StopShutsSocket(int descriptor);
  StopShutsSocket(const StopShutsSocket&) = delete;
  StopShutsSocket& operator=(const StopShutsSocket&) = delete;

 private:
  struct ShutDown {
    int descriptor;
    void operator()() const noexcept;
  };
  std::stop_callback<ShutDown> onStop_;
};

}  // namespace DedIzeriz::Detail
