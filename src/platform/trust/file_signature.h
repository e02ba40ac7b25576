#pragma once
#include <cstdint>

#include "platform/security/cert_store.h"

// MsiGetFileSignatureInformation: the signer's certificate of a signed file
// (the kinds WinVerifyTrust verifies, platform/trust/win_trust.h), freed with
// CertFreeCertificateContext. The file's hash is not given: hash must be
// null (hashSize is then ignored).
//
// Results (HRESULTs):
//   0                    *certificate set
//   TRUST_E_NOSIGNATURE  unsigned, a damaged or unreadable signature, or a
//                        kind of file that is never signed
//   TRUST_E_BAD_DIGEST   the file changed since it was signed, only with
//                        MSI_INVALID_HASH_IS_FATAL (else the certificate is
//                        still given, as Windows does)
//   TRUST_E_NO_SIGNER_CERT  the signature does not carry its signer
//   0x80070002           the file does not exist (HRESULT of ERROR_FILE_NOT_FOUND)
//   0x80070057           a null path or certificate pointer, a hash
//                        buffer, or unknown flags
// Whether the signer is trusted is WinVerifyTrust's question: a certificate
// is given whatever its chain.
namespace Platform {

inline constexpr std::uint32_t MSI_INVALID_HASH_IS_FATAL = 0x1;

std::uint32_t MsiGetFileSignatureInformation(const wchar_t* path, std::uint32_t flags,
                                             const CERT_CONTEXT** certificate, std::uint8_t* hash,
                                             std::uint32_t* hashSize) noexcept;

}  // namespace Platform
