#include "cloud/tls/installer_tls.h"

#include <fstream>
#include <iterator>

#include "core/strings/text_conversion.h"
#include "installer/domain/temporary/temporary_certificate_storage.h"
#include "msi/install/internal_error.h"
#include "platform/drive_map.h"

namespace OrvaInstaller {

namespace {

constexpr char kSkipCertVerificationOption[] = "skip-https-cert-verification";

// The TLS library opens the bundle through the host's file system.
std::string HostPath(const std::string& path) {
  std::string host;
  return Platform::WindowsPathToHost(Common::Utf8ToWString(path), host) ? host : path;
}

bool HoldsCertificate(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("-----BEGIN CERTIFICATE-----") != std::string::npos;
}

}  // namespace

CaBundleSource InstallerCaBundle(std::shared_ptr<InstallerLogicBase> logic) {
  return [logic = std::move(logic)] {
    if (!logic) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
    if (!logic->GetCaCertificates()) {
      logic->SetCaCertificates(std::make_shared<EnterpriseInstaller::TemporaryCertificateStorage>(false));
    }
    return logic->GetCaCertificates()->GetPath();
  };
}

Vesk::TlsOptions MakeInstallerTls(CmdLogic& options, const CaBundleSource& caBundle) {
  Vesk::TlsOptions tls;
  tls.skipVerification = options.HasOption(kSkipCertVerificationOption);
  if (tls.skipVerification) return tls;
  const std::string bundle = HostPath(caBundle());
  // A build that pins no certificate leaves the machine's roots to decide.
  if (HoldsCertificate(bundle)) {
    tls.caBundlePath = bundle;
  } else {
    tls.machineRoots = true;
  }
  return tls;
}

}  // namespace OrvaInstaller
