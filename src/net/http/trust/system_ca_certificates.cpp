/*
 * Collects, as DER copies, the certificates of the machine's CA and ROOT stores that may be used
 * for TLS server authentication, and answers that question for a single certificate. Both uses go
 * through CertUsageIsServerAuth, so they read the extension in the same way.
 */
#include "net/http/trust/system_ca_certificates.h"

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

// The flags pick where to look. Asked for the property and finding none, it calls itself once with
// the extension flag; when the extension is missing too, the result is true. A usage list that
// exists but lacks server authentication gives false.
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
  return UsagesAllowServerAuth(usages);
}

bool UsagesAllowServerAuth(const std::vector<std::string>& usages) {
  return std::find(usages.begin(), usages.end(), kServerAuth) != usages.end();
}

namespace {

// Calls take(context) for each X.509 certificate of the store.
template <typename Take>
void ForEachInStore(const char* storeName, Take take) {
  Platform::HCERTSTORE store = Platform::CertOpenSystemStoreLocalMachine(
      storeName, Platform::CERT_SYSTEM_STORE_LOCAL_MACHINE | Platform::CERT_STORE_READONLY_FLAG);
  if (store == nullptr) ThrowWindowsError(Platform::GetLastError());
  const Platform::CERT_CONTEXT* certificate = nullptr;
  try {
    // Each call frees the context passed in, so skipping one leaks nothing, but take must copy
    // what it keeps. When take throws, no further call is made and the handler has to free the
    // current one.
    while ((certificate = Platform::CertEnumCertificatesInStore(store, certificate)) != nullptr) {
      if (certificate->dwCertEncodingType != Platform::X509_ASN_ENCODING) continue;
      take(certificate);
    }
  } catch (...) {
    Platform::CertFreeCertificateContext(certificate);
    Platform::CertCloseStore(store);
    throw;
  }
  Platform::CertCloseStore(store);
}

std::vector<std::uint8_t> DerOf(const Platform::CERT_CONTEXT* certificate) {
  return std::vector<std::uint8_t>(certificate->pbCertEncoded, certificate->pbCertEncoded + certificate->cbCertEncoded);
}

}  // namespace

void EnumSystemCACertificatesInStore(const char* storeName, CaCertificates& list) {
  ForEachInStore(storeName, [&](const Platform::CERT_CONTEXT* certificate) {
    if (CertUsageIsServerAuth(certificate, Platform::CERT_FIND_PROP_ONLY_ENHKEY_USAGE_FLAG))
      list.push_back(DerOf(certificate));
  });
}

// A certificate found in both stores is listed twice; nothing here removes duplicates.
CaCertificates EnumSystemCACertificates() {
  CaCertificates list;
  EnumSystemCACertificatesInStore("CA", list);
  EnumSystemCACertificatesInStore("ROOT", list);
  return list;
}

bool ServerAuthByExtension(const std::vector<std::uint8_t>& der) {
  const Platform::CERT_CONTEXT* context = Platform::CertCreateCertificateContext(
      Platform::X509_ASN_ENCODING, der.data(), static_cast<std::uint32_t>(der.size()));
  if (context == nullptr) ThrowWindowsError(Platform::GetLastError());
  try {
    // Starts with the extension flag because a context made from DER alone carries no stored usage
    // property.
    const bool serverAuth = CertUsageIsServerAuth(context, Platform::CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG);
    Platform::CertFreeCertificateContext(context);
    return serverAuth;
  } catch (...) {
    Platform::CertFreeCertificateContext(context);
    throw;
  }
}

}  // namespace Http
