#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The local machine's certificate stores, as CRYPT32 shows them. Each store
// is a folder <machine root>/certs/<NAME>: one "<id>.der" file per
// certificate and, beside it, an optional "<id>.prop" file of "name=value"
// lines holding its properties ("encoding=" the encoding type, "usage=" the
// enhanced key usage property as comma-separated identifiers; an empty value
// is an empty list), and a "generation" file that every write through this
// interface renews. The store "ROOT" is seeded from the host's CA bundle the
// first time it is opened.
namespace Platform {

inline constexpr std::uint32_t X509_ASN_ENCODING = 1;
inline constexpr std::uint32_t PKCS_7_ASN_ENCODING = 0x10000;
inline constexpr std::uint32_t CRYPT_E_NOT_FOUND = 0x80092004;
inline constexpr std::uint32_t CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG = 0x2;
inline constexpr std::uint32_t CERT_FIND_PROP_ONLY_ENHKEY_USAGE_FLAG = 0x4;
inline constexpr std::uint32_t CERT_SYSTEM_STORE_LOCAL_MACHINE = 0x00020000;
inline constexpr std::uint32_t CERT_STORE_READONLY_FLAG = 0x00008000;

struct CertStore;
using HCERTSTORE = CertStore*;

struct CERT_CONTEXT {
  std::uint32_t dwCertEncodingType = 0;
  const std::uint8_t* pbCertEncoded = nullptr;
  std::uint32_t cbCertEncoded = 0;
  HCERTSTORE hCertStore = nullptr;
};

// A local-machine system store by name ("ROOT", "CA"). Null with the last
// error set when it cannot be read (ERROR_FILE_NOT_FOUND for an unknown store
// when read-only access is asked).
HCERTSTORE CertOpenSystemStoreLocalMachine(const char* name, std::uint32_t flags) noexcept;
bool CertCloseStore(HCERTSTORE store) noexcept;
// The certificate after previous (null: the first); frees previous. Null at
// the end (last error CRYPT_E_NOT_FOUND).
const CERT_CONTEXT* CertEnumCertificatesInStore(HCERTSTORE store, const CERT_CONTEXT* previous) noexcept;
void CertFreeCertificateContext(const CERT_CONTEXT* context) noexcept;
// A context of its own (no store) holding a copy of an encoded certificate;
// freed with CertFreeCertificateContext. Null with CRYPT_E_ASN1_BADTAG when
// the bytes are not a certificate.
const CERT_CONTEXT* CertCreateCertificateContext(std::uint32_t encodingType, const std::uint8_t* encoded,
                                                 std::uint32_t size) noexcept;

// The enhanced key usage of a certificate: from its store property, its
// extension, or (flags 0) the property else the extension. usages receives
// the identifiers. False with CRYPT_E_NOT_FOUND when the asked source has no
// usage, or another error when the certificate cannot be decoded.
bool CertGetEnhancedKeyUsage(const CERT_CONTEXT* context, std::uint32_t flags,
                             std::vector<std::string>& usages) noexcept;

// A text that differs whenever the store's certificates or their properties
// may have changed, so a reader may keep what it derived from the store until
// then: any add, replace or delete through this interface, and files added,
// removed or renamed in the folder by other means (a file rewritten in place
// by other means is not seen). Cheap: the folder and its generation are
// looked at, no certificate. Empty when the store does not exist yet.
std::string CertMachineStoreStamp(const char* name) noexcept;

// Adds a certificate to a local-machine store (created when missing), with
// an optional usage property and encoding type. For set-up and tests.
bool CertAddToMachineStore(const char* name, const std::vector<std::uint8_t>& encoded,
                           const std::optional<std::vector<std::string>>& usageProperty,
                           std::uint32_t encodingType = X509_ASN_ENCODING) noexcept;
// Removes a certificate (and its properties) from a local-machine store.
// False with CRYPT_E_NOT_FOUND when the store does not hold it. For set-up
// and tests.
bool CertDeleteFromMachineStore(const char* name, const std::vector<std::uint8_t>& encoded) noexcept;

}  // namespace Platform
