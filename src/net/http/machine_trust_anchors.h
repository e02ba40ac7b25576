#pragma once
#include <cstdint>
#include <memory>

#include "net/http/parsed_certificates.h"

// The machine's certificates that may anchor TLS server authentication
// (system_ca_certificates.h), decoded once per process and shared by every
// TLS context of every connection. Handshakes used to enumerate and decode
// both stores each time; now each only compares the stores' stamps and
// reads them again when a certificate was added, removed or rewritten.
// Safe from any thread.
namespace Http::Curl {

// Throws Common::Error when a store cannot be read (nothing is kept then).
std::shared_ptr<const ParsedCertificates> MachineTrustAnchors();

// How many times the stores were enumerated and decoded in this process.
std::uint64_t MachineTrustAnchorReadsForTesting() noexcept;

}  // namespace Http::Curl
