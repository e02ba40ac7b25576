#pragma once

// The index behind CurrentMachineCertificates: the certificates of one read
// of the stores with their subjects, each decoded whole on first need.

#include <openssl/x509.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/security/machine_certificates.h"

namespace Platform::Detail {

class MachineCertificateIndex final : public MachineCertificates,
                                      public std::enable_shared_from_this<MachineCertificateIndex> {
 public:
  MachineCertificateIndex() = default;
  MachineCertificateIndex(const MachineCertificateIndex&) = delete;
  MachineCertificateIndex& operator=(const MachineCertificateIndex&) = delete;

  // Adds a certificate as read; left out when its subject cannot be decoded
  // (it is no certificate).
  void Add(MachineCertificate certificate);
  // Keeps the first error of the read.
  void NoteReadError(std::uint32_t error) noexcept;

  std::uint32_t ReadError() const override { return readError_; }
  std::size_t Count() const override { return entries_.size(); }
  void AttachTo(void* x509Store, const MachineCertificateRule& rule) const override;
  void AddIssuers(const void* leaf, void* stack, const MachineCertificateRule& rule) const override;

  // The decoded certificates with that subject the rule accepts (the index
  // keeps them).
  std::vector<X509*> Matching(const X509_NAME* subject, const MachineCertificateRule& rule) const;

 private:
  struct NameFree {
    void operator()(X509_NAME* name) const { X509_NAME_free(name); }
  };
  struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
  };
  struct Entry {
    MachineCertificate certificate;
    std::unique_ptr<X509_NAME, NameFree> subject;
    std::unique_ptr<X509, CertificateFree> decoded;  // once a rule accepted it and it decoded
    bool decodeTried = false;
    std::vector<std::pair<const MachineCertificateRule*, bool>> verdicts;
  };

  // The entry whole when the rule accepts it and it decodes; else null.
  X509* UsableLocked(Entry& entry, const MachineCertificateRule& rule) const;

  mutable std::mutex lock_;
  mutable std::vector<Entry> entries_;
  std::uint32_t readError_ = 0;
};

}  // namespace Platform::Detail
