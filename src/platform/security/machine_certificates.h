#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/security/cert_store.h"

// The certificates of the machine's "CA" and "ROOT" stores, read once and
// shared by every trust check of the process (TLS servers, signed files)
// until a store changes (its stamp, CertMachineStoreStamp). Decoding is what
// costs, so a read only finds each subject and notes its attribute types; a
// subject is decoded when a name with those types is first asked for, and a
// certificate the first time a chain asks for its subject and the asker's
// rule accepts it; both are kept with the index. Safe from any thread.
namespace Platform {

struct MachineCertificate {
  std::string store;  // "CA" or "ROOT"
  std::uint32_t encodingType = X509_ASN_ENCODING;
  std::vector<std::uint8_t> der;
  // The store's enhanced key usage property; none when it has none.
  std::optional<std::vector<std::string>> usageProperty;
};

// What one kind of check lets serve its chains. Asked at most once per
// certificate of an index, when a chain first asks for its subject, under
// the index's lock (it must not call back into the index). Rules live as
// long as the process: the index keeps their verdicts by address.
class MachineCertificateRule {
 public:
  virtual bool Accepts(const MachineCertificate& certificate) const = 0;

 protected:
  ~MachineCertificateRule() = default;
};

class MachineCertificates {
 public:
  virtual ~MachineCertificates() = default;
  // 0, or the error that kept a store (or a property) from being read; the
  // index then lacks that store's certificates and is not kept.
  virtual std::uint32_t ReadError() const = 0;
  // The certificates read whose subject could be found.
  virtual std::size_t Count() const = 0;
  // Lets an X509_STORE find, by subject, the certificates the rule accepts;
  // the store keeps the index alive as long as it needs it.
  virtual void AttachTo(void* x509Store, const MachineCertificateRule& rule) const = 0;
  // Appends to a STACK_OF(X509) the certificates the rule accepts that may
  // have issued leaf (an X509) or a certificate of the stack, and those that
  // may have issued them in turn: the intermediates a chain can use.
  virtual void AddIssuers(const void* leaf, void* stack, const MachineCertificateRule& rule) const = 0;
};

// The index of the stores as they are now; null when out of memory.
std::shared_ptr<const MachineCertificates> CurrentMachineCertificates() noexcept;

// Called after each read of the stores, before the index is kept; a test
// changes a store there as another process might during a read.
void SetMachineCertificatesReadHookForTesting(std::function<void()> hook);
// How many times the stores were read in this process.
std::uint64_t MachineCertificateReadsForTesting() noexcept;
// How many certificates were decoded whole in this process.
std::uint64_t MachineCertificateDecodesForTesting() noexcept;

}  // namespace Platform
