/*
 * Collects the encoded certificates of the machine's "CA" and "ROOT" stores that may be used for
 * server authentication. Each store is opened read-only and walked once, with a usage test for
 * each X.509 entry. A failure is thrown as a Common::Error, so a caller gets the list of both
 * stores or none.
 */
#include "net/http/system_ca_certificates.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "platform/system/last_error.h"

namespace Http {
namespace {

constexpr const char* kServerAuth = "1.3.6.1.5.5.7.3.1";
[[noreturn]] void ThrowWindowsError(std::uint32_t code) {
  Common::Error error;
  error.AddWindowsErrorAt(COMMON_ERROR_LOCATION, code);
  throw error;
}

}  // namespace

// Asks for the usage property first and, if there is none, calls itself once for the extension.
// With neither present the certificate is unrestricted and accepted; a list that was found must
// name server authentication.
bool CertUsageIsServerAuth(const Platform::CERT_CONTEXT* certificate, std::uint32_t flags) {
  std::vector<std::string> usages;
  if (!Platform::CertGetEnhancedKeyUsage(certificate, flags, usages)) {
    const std::uint32_t error = Platform::GetLastError();
    if (error != Platform::CRYPT_E_NOT_FOUND) ThrowWindowsError(error);
    if (flags == Platform::CERT_FIND_PROP_ONLY_ENHKEY_USAGE_FLAG) {
      return CertUsageIsServerAuth(certificate, Platform::CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG);
    }
    return true;
  }
  return std::find(usages.begin(), usages.end(), kServerAuth) != usages.end();
}

void EnumSystemCACertificatesInStore(const char* storeName, CaCertificates& list) {
  Platform::HCERTSTORE store = Platform::CertOpenSystemStoreLocalMachine(
      storeName, Platform::CERT_SYSTEM_STORE_LOCAL_MACHINE | Platform::CERT_STORE_READONLY_FLAG);
  if (store == nullptr) ThrowWindowsError(Platform::GetLastError());
  const Platform::CERT_CONTEXT* certificate = nullptr;
  try {
    // The enumeration call releases the context passed to it, so neither continue nor a normal end
    // of the loop has to free one.
    while ((certificate = Platform::CertEnumCertificatesInStore(store, certificate)) != nullptr) {
      if (certificate->dwCertEncodingType != Platform::X509_ASN_ENCODING) continue;
      if (!CertUsageIsServerAuth(certificate, Platform::CERT_FIND_PROP_ONLY_ENHKEY_USAGE_FLAG)) continue;
      // The bytes are copied because the context is released on the next step.
      list.emplace_back(certificate->pbCertEncoded, certificate->pbCertEncoded + certificate->cbCertEncoded);
    }
  } catch (...) {
    // An exception interrupts the walk while a context is still held, so it is freed here before
    // the store is closed.
    Platform::CertFreeCertificateContext(certificate);
    Platform::CertCloseStore(store);
    throw;
  }
  Platform::CertCloseStore(store);
}

CaCertificates EnumSystemCACertificates() {
  CaCertificates list;
  EnumSystemCACertificatesInStore("CA", list);
  EnumSystemCACertificatesInStore("ROOT", list);
  return list;
}

}  // namespace Http
