/*
 * Connects an X509_STORE to the process's shared index of machine certificates, with a rule that
 * picks those usable for server authentication.
 */
#include "net/http/trust/machine_trust_anchors.h"

#include <memory>

#include "core/error/error.h"
#include "net/http/trust/system_ca_certificates.h"
#include "platform/security/machine_certificates.h"
#include "platform/system/last_error.h"

namespace Http::Curl {
namespace {

// A usage property, when present, decides; else the certificate's extension.
class ServerAuthRule final : public Platform::MachineCertificateRule {
 public:
  bool Accepts(const Platform::MachineCertificate& certificate) const override {
    if (certificate.encodingType != Platform::X509_ASN_ENCODING) return false;
    // A property that is present but empty refuses the certificate; the extension is not consulted
    // then.
    if (certificate.usageProperty) return UsagesAllowServerAuth(*certificate.usageProperty);
    return ServerAuthByExtension(certificate.der);
  }
};

const ServerAuthRule kServerAuthRule;

}  // namespace

void AttachMachineTrustAnchors(void* store) {
  const std::shared_ptr<const Platform::MachineCertificates> certificates = Platform::CurrentMachineCertificates();
  if (!certificates || certificates->ReadError() != 0) {
    Common::Error error;
    // A null index has no ReadError() to ask, so that case is reported as out of memory.
    error.AddWindowsErrorAt(COMMON_ERROR_LOCATION,
                            certificates ? certificates->ReadError() : Platform::Win32::ERROR_NOT_ENOUGH_MEMORY);
    throw error;
  }
  certificates->AttachTo(store, kServerAuthRule);
}

}  // namespace Http::Curl
