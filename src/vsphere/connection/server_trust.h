#pragma once

// How a session trusts the server's TLS certificate. By default the
// certificate must chain to the machine's CA stores and name the host.
// Anything else is asked for explicitly: a pinned SHA-256 fingerprint of the
// server's certificate (ESX hosts mostly have self-signed ones), or no
// verification at all (the installer's skip option), which is logged.

#include <array>
#include <string>

struct soap;

namespace VirtualWareRaw {

struct ServerTrust {
  enum class Mode { MachineCaStore, PinnedSha256, NoVerification };

  Mode mode = Mode::MachineCaStore;
  // For PinnedSha256: 64 hexadecimal digits, optionally in pairs joined by ':'.
  std::string fingerprint;

  static ServerTrust Pinned(std::string sha256Fingerprint) {
    return {Mode::PinnedSha256, std::move(sha256Fingerprint)};
  }
  static ServerTrust Unverified() { return {Mode::NoVerification, {}}; }
};

using Sha256Digest = std::array<unsigned char, 32>;

// What the verification of a session's handshakes holds to and what it
// refused. Owned by the session; outlives its context.
struct ServerTrustState {
  // For PinnedSha256: the parsed fingerprint.
  Sha256Digest pin{};
  // Set when a handshake refused the server's certificate: it did not chain
  // to the machine's stores, or it was not the pinned one.
  bool refused = false;
  // The SHA-256 digest of the refused certificate.
  Sha256Digest refusedCertificate{};
};

// Reads a fingerprint text; false when it is not 32 bytes in hexadecimal.
bool ParseSha256Fingerprint(const std::string& text, Sha256Digest& digest);

// Sets up the TLS client side of the context for the trust; the
// verification then reports into `state`. Throws 0x530001 "Failed to
// initialize SSL context ({0})." on failure.
void SetUpServerTrust(soap* context, const ServerTrust& trust, ServerTrustState* state, const std::string& host);

// The SHA-1 digest of the certificate of the context's last TLS connection,
// as "AA:BB:..." (59 characters); empty when there is none.
std::string ReadServerThumbprint(soap* context);

// Bytes as upper-case hexadecimal pairs joined by ':'.
std::string FormatThumbprint(const unsigned char* bytes, unsigned int count);

}  // namespace VirtualWareRaw
