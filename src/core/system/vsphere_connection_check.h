#pragma once

// The vSphere credentials check as the core library hands it out. Only the
// vSphere library can open a connection, and it sits above this one, so it
// registers its check when the program starts; callers below it look the
// check up when they run.

#include <string>

#include "core/error/error.h"

namespace VirtualWareRaw {

// How the check trusts the host's TLS certificate. With neither field set,
// the certificate must chain to the machine's CA stores and name the host.
struct ConnectionTrust {
  // The SHA-256 fingerprint of the host's certificate, 64 hexadecimal digits,
  // optionally in pairs joined by ':': only that certificate is accepted,
  // whoever signed it. A pin is kept even when verification is skipped.
  std::string pinnedFingerprint;
  // Any certificate is accepted ("skip-https-cert-verification"); logged.
  bool skipVerification = false;
};

// Opens a connection to the host with the credentials and drops it at once:
// empty when the host accepted the log-in, else the vSphere layer's error.
using ConnectionCheck = Common::Error (*)(const std::wstring& host, const std::wstring& userName,
                                          const std::wstring& password, const ConnectionTrust& trust);

// Installs the check and returns the one it replaces (null when none).
ConnectionCheck RegisterConnectionCheck(ConnectionCheck check);
// The registered check; null in a program without the vSphere library.
ConnectionCheck RegisteredConnectionCheck();

}  // namespace VirtualWareRaw
