#pragma once
#include <cstdint>
#include <memory>

// The machine's certificates that may anchor TLS server authentication
// (system_ca_certificates.h), read once per process and shared by every TLS
// context of every connection. Handshakes used to enumerate both stores and
// decode every certificate each time; decoding a certificate's key is what
// costs, so now only the subjects are decoded when the stores are read, and
// a certificate is decoded (and its usage extension read) the first time a
// chain asks for its subject. The stores are read again only when one of
// them changes (its stamp). Safe from any thread.
namespace Http::Curl {

class MachineTrustAnchors {
 public:
  virtual ~MachineTrustAnchors() = default;
  // Lets the X509_STORE find these anchors by subject; the store keeps them
  // alive as long as it needs them.
  virtual void AttachTo(void* store) const = 0;
  // The number of certificates read from the stores, usable or not.
  virtual std::size_t CandidateCount() const = 0;
};

// Throws Common::Error when a store cannot be read (nothing is kept then).
std::shared_ptr<const MachineTrustAnchors> CurrentMachineTrustAnchors();

// How many times the stores were read in this process.
std::uint64_t MachineTrustAnchorReadsForTesting() noexcept;
// How many certificates were decoded whole in this process.
std::uint64_t MachineTrustAnchorDecodesForTesting() noexcept;

}  // namespace Http::Curl
