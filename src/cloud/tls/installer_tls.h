#pragma once

// The TLS of the installer's cloud clients: the peer and its host name are
// verified against the CA bundle the installer extracted from its resources
// (the machine's CA and root stores when the bundle holds no certificate);
// only the option "skip-https-cert-verification" turns that off.

#include <functional>
#include <memory>
#include <string>

#include "cloud/vesk/vesk_api.h"
#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic_base.h"

namespace OrvaInstaller {

// The path of a CA bundle (UTF-8). Tests give their own.
using CaBundleSource = std::function<std::string()>;

// The logic's certificate storage, extracted on first use and kept by the
// logic for the rest of the run.
CaBundleSource InstallerCaBundle(std::shared_ptr<InstallerLogicBase> logic);

// The bundle (a Windows path or a host path) is asked for only when
// verification is on.
Vesk::TlsOptions MakeInstallerTls(CmdLogic& options, const CaBundleSource& caBundle);

}  // namespace OrvaInstaller
