/*
 * Looks up who signed a file and hands the signer's certificate back as a Windows certificate
 * context. MsiGetFileSignatureInformation only turns exceptions into a result; SignerCertificate
 * checks the arguments, maps the path to the host, runs VerifyFileTrust and re-encodes the signer
 * it found. Errors in the certificate chain do not fail the call once the digest matches.
 */
#include "platform/trust/file_signature.h"

#include <openssl/x509.h>

#include <string>

#include "platform/files/drive_map.h"
#include "platform/system/last_error.h"
#include "platform/shell/shell.h"  // HresultFromWin32
#include "platform/linux/trust/file_trust.h"
#include "platform/trust/win_trust.h"

namespace Platform {

namespace {

std::uint32_t SignerCertificate(const wchar_t* path, std::uint32_t flags, const CERT_CONTEXT** certificate,
                                std::uint8_t* hash) {
  if (path == nullptr || certificate == nullptr || hash != nullptr || (flags & ~MSI_INVALID_HASH_IS_FATAL) != 0)
    return Hr::E_INVALIDARG;
  *certificate = nullptr;
  std::string host;
  if (!WindowsPathToHost(path, host)) return HresultFromWin32(GetLastError());
  Detail::FileTrust trust = Detail::VerifyFileTrust(host);
  // A file that cannot be read answers its own error.
  if (trust.result == TRUST_E_NOSIGNATURE && trust.lastError != TRUST_E_NOSIGNATURE && trust.lastError <= 0xFFFF)
    return HresultFromWin32(trust.lastError);
  if (!trust.signer) return trust.result == TRUST_E_NO_SIGNER_CERT ? TRUST_E_NO_SIGNER_CERT : TRUST_E_NOSIGNATURE;
  // A signer can be present although the signed content could not be parsed, so a result other
  // than a bad digest counts as no signature.
  if (!trust.digestMatches && trust.result != TRUST_E_BAD_DIGEST) return TRUST_E_NOSIGNATURE;
  // Without the flag a changed file still yields its signer's certificate.
  if (!trust.digestMatches && (flags & MSI_INVALID_HASH_IS_FATAL) != 0) return TRUST_E_BAD_DIGEST;

  unsigned char* der = nullptr;
  // With der null, i2d_X509 allocates the buffer itself, hence the OPENSSL_free below.
  const int length = i2d_X509(trust.signer.get(), &der);
  if (length <= 0) return TRUST_E_NOSIGNATURE;
  *certificate = CertCreateCertificateContext(X509_ASN_ENCODING, der, static_cast<std::uint32_t>(length));
  OPENSSL_free(der);
  return *certificate != nullptr ? 0 : HresultFromWin32(Win32::ERROR_OUTOFMEMORY);
}

}  // namespace

std::uint32_t MsiGetFileSignatureInformation(const wchar_t* path, std::uint32_t flags,
                                             const CERT_CONTEXT** certificate, std::uint8_t* hash,
                                             std::uint32_t*) noexcept {
  try {
    return SignerCertificate(path, flags, certificate, hash);
  } catch (...) {
    return HresultFromWin32(Win32::ERROR_OUTOFMEMORY);
  }
}

}  // namespace Platform
