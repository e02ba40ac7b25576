#pragma once

// The index behind CurrentMachineCertificates: the certificates of one read
// of the stores, each subject found but decoded only when a name of its shape
// is asked for, each certificate decoded whole on first need.

#include <openssl/x509.h>

#include <memory>
#include <mutex>
#include <string>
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

  // Adds a certificate as read; left out when its subject cannot be found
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
    std::size_t subjectOffset = 0;  // of the subject's DER in the certificate's
    std::size_t subjectSize = 0;
    std::string shape;  // the subject's attribute types (NameShape)
    std::unique_ptr<X509_NAME, NameFree> subject;  // once a name of its shape is asked for
    bool subjectTried = false;
    std::unique_ptr<X509, CertificateFree> decoded;  // once a rule accepted it and it decoded
    bool decodeTried = false;
    std::vector<std::pair<const MachineCertificateRule*, bool>> verdicts;
  };

  // Whether the entry's subject is name (of that shape), decoding it the
  // first time a name of its shape is asked for.
  bool SubjectMatchesLocked(Entry& entry, const std::string& shape, const X509_NAME* name) const;
  // The entry whole when the rule accepts it and it decodes; else null.
  X509* UsableLocked(Entry& entry, const MachineCertificateRule& rule) const;

  mutable std::mutex lock_;
  mutable std::vector<Entry> entries_;
  std::uint32_t readError_ = 0;
};

}  // namespace Platform::Detail
