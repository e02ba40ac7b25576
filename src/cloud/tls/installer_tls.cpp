/*
 * Builds the TLS options of the cloud clients from a skip flag and a callable that yields the CA
 * bundle path on demand.
 */
#include "cloud/tls/installer_tls.h"

#include <optional>

#include "installer/domain/temporary/ca_bundle_file.h"
#include "installer/domain/temporary/temporary_certificate_storage.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

CaBundleSource InstallerCaBundle(std::shared_ptr<InstallerLogicBase> logic) {
  // The callable shares ownership of the logic and so keeps it alive. A null logic raises when the
  // path is asked for, not when the callable is made.
  return [logic = std::move(logic)] {
    if (!logic) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
    if (!logic->GetCaCertificates()) {
      logic->SetCaCertificates(std::make_shared<EnterpriseInstaller::TemporaryCertificateStorage>(false));
    }
    return logic->GetCaCertificates()->GetPath();
  };
}

Vesk::TlsOptions MakeInstallerTls(bool skipVerification, const CaBundleSource& caBundle) {
  Vesk::TlsOptions tls;
  tls.skipVerification = skipVerification;
  if (tls.skipVerification) return tls;
  // A build that pins no certificate leaves the machine's roots to decide.
  if (const std::optional<std::string> bundle = EnterpriseInstaller::UsableCaBundle(caBundle())) {
    tls.caBundlePath = *bundle;
  } else {
    // caBundlePath stays empty in this case, so the flag alone tells the client where its roots
    // come from.
    tls.machineRoots = true;
  }
  return tls;
}

}  // namespace OrvaInstaller
