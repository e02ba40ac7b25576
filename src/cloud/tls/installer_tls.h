#pragma once

// The TLS of the installer's cloud clients: the peer and its host name are
// verified against the CA bundle the installer extracted from its resources
// (the machine's CA and root stores when the bundle holds no certificate);
// only the option "skip-https-cert-verification" turns that off, and each
// caller reads it from its own command line.

#include <functional>
#include <memory>
#include <string>

#include "cloud/vesk/vesk_api.h"
#include "installer/framework/logic/installer_logic_base.h"

namespace OrvaInstaller {

inline constexpr char kSkipCertVerificationOption[] = "skip-https-cert-verification";

// The path of a CA bundle (UTF-8). Tests give their own.
using CaBundleSource = std::function<std::string()>;

// The logic's certificate storage, extracted on first use and kept by the
// logic for the rest of the run.
CaBundleSource InstallerCaBundle(std::shared_ptr<InstallerLogicBase> logic);

// The bundle (a Windows path or a host path) is asked for only when
// verification is on.
Vesk::TlsOptions MakeInstallerTls(bool skipVerification, const CaBundleSource& caBundle);

}  // namespace OrvaInstaller
