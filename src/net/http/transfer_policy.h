#pragma once

// How a transfer reaches its peer and when it gives up: the time-outs, the
// low-speed abort, how the peer's certificate is checked and which proxy
// carries the request. Every libcurl client of the program (the HTTP
// transport's options, the web installation files, the agent's local and
// direct transports) describes its connection as one of these and hands it
// to Http::Curl::ApplyTransferPolicy, so the options are set in one place;
// the clients of services fill the limits they leave unset from
// net/http/service_limits.h.
// A plain value: callers copy it, change a field and apply the copy.

#include <cstdint>
#include <string>

namespace Http {

struct TlsPolicy {
  // Off only where the caller was told so (an option, a setting).
  bool verifyPeer = true;
  bool verifyHost = true;
  // A PEM bundle trusted instead of curl's built-in store; empty: curl's store.
  std::string caBundlePath;
  // With no bundle: trust no built-in store either (only machineRoots).
  bool withoutBuiltInStore = false;
  // The machine's "CA" and "ROOT" certificates join the trusted ones on
  // every connection; failing to read them only means fewer anchors.
  bool machineRoots = false;
  // The peer's public key must be this one (curl's pin syntax); empty: any.
  std::string pinnedPublicKey;
};

struct ProxyPolicy {
  // "host:port", a host (with `port`) or a proxy URL; empty: straight to the
  // peer, whatever the environment says.
  std::string address;
  // 0: the port is part of the address (or the scheme's default).
  std::uint16_t port = 0;
  // Plain texts; sent only when not empty. A login holding ':' or '@' and a
  // password holding '%' reach the proxy unchanged.
  std::string login;
  std::string password;
  // Hosts reached without the proxy (curl's no-proxy list); empty: none listed.
  std::string bypass;
};

struct TransferPolicy {
  // 0 leaves each limit unset: curl's own default applies (or the caller's).
  int connectTimeoutSeconds = 0;
  int timeoutSeconds = 0;
  // Fewer than `lowSpeedBytesPerSecond` for `lowSpeedSeconds` in a row ends
  // the transfer, so a peer that accepts and then stays silent cannot hold a
  // caller until the whole-request time-out (or forever).
  int lowSpeedBytesPerSecond = 0;
  int lowSpeedSeconds = 0;
  TlsPolicy tls;
  ProxyPolicy proxy;
};

}  // namespace Http
