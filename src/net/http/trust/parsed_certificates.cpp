/*
 * Owns OpenSSL certificates decoded from DER and adds them to stores. A decoding failure is kept
 * as text instead of thrown, so callers check Complete() before AddTo, which would add just the
 * certificates decoded before the failure.
 */
#include "net/http/trust/parsed_certificates.h"

#include <openssl/err.h>
#include <openssl/x509.h>

namespace Http::Curl {
namespace {

std::string LastSslErrorText() {
  char text[1024] = "SSL: ";
  // "SSL: " takes 5 of the 1024 characters, which leaves 1019 for OpenSSL's text and its
  // terminator.
  ERR_error_string_n(ERR_get_error(), text + 5, sizeof text - 5);
  ERR_clear_error();
  return text;
}

bool IsAlreadyInStore(unsigned long error) {
  return ERR_GET_LIB(error) == ERR_LIB_X509 && ERR_GET_REASON(error) == X509_R_CERT_ALREADY_IN_HASH_TABLE;
}

}  // namespace

ParsedCertificates::ParsedCertificates(const CaCertificates& certificates) {
  // With the space reserved, push_back does not reallocate, so it cannot throw and leak a decoded
  // certificate.
  certificates_.reserve(certificates.size());
  for (const std::vector<std::uint8_t>& der : certificates) {
    // d2i_X509 advances the pointer it is given, hence the separate cursor.
    const unsigned char* cursor = der.data();
    X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
    if (certificate == nullptr) {
      failure_ = LastSslErrorText();
      break;
    }
    certificates_.push_back(certificate);
  }
}

ParsedCertificates::~ParsedCertificates() {
  for (void* certificate : certificates_) X509_free(static_cast<X509*>(certificate));
}

std::string ParsedCertificates::AddTo(void* store) const {
  auto* x509Store = static_cast<X509_STORE*>(store);
  for (void* certificate : certificates_) {
    if (X509_STORE_add_cert(x509Store, static_cast<X509*>(certificate)) == 1) continue;
    // Peeking leaves the error queued, so LastSslErrorText can still read it.
    if (!IsAlreadyInStore(ERR_peek_last_error())) return LastSslErrorText();
    ERR_clear_error();
  }
  return std::string();
}

}  // namespace Http::Curl
