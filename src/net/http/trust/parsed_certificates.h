#pragma once
#include <memory>
#include <string>
#include <vector>

#include "net/http/curl/global_options.h"

// CA certificates decoded once, so that every TLS context they join only
// takes a reference to each instead of decoding the DER again.
namespace Http::Curl {

class ParsedCertificates {
 public:
  // Decodes in order and stops at the first certificate that cannot be
  // decoded: those before it are kept, and Complete() is false.
  explicit ParsedCertificates(const CaCertificates& certificates);
  ~ParsedCertificates();
  ParsedCertificates(const ParsedCertificates&) = delete;
  ParsedCertificates& operator=(const ParsedCertificates&) = delete;

  bool Complete() const noexcept { return failure_.empty(); }
  // OpenSSL's text of the decoding failure ("SSL: ..."); empty when complete.
  const std::string& Failure() const noexcept { return failure_; }
  std::size_t Count() const noexcept { return certificates_.size(); }

  // Adds every decoded certificate to an X509_STORE; one the store already
  // holds is skipped. Stops at the first other failure and returns its text
  // ("SSL: ..."); empty when all were added. Leaves OpenSSL's error queue clear.
  std::string AddTo(void* store) const;

 private:
  std::vector<void*> certificates_;  // X509*, owned
  std::string failure_;
};

}  // namespace Http::Curl
