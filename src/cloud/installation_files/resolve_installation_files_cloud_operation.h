#pragma once

// The resolution of the installation files for this product: when neither
// the option "installation-files" nor a saved configuration names a source,
// the files come from where the cloud account server of the registration
// address publishes them (the default web location when it names none).

#include <memory>
#include <string>

#include "cloud/installation_files/web_installation_files_location.h"
#include "cloud/tls/installer_tls.h"
#include "installer/operations/resolution/resolve_installation_files_operation.h"

namespace OrvaInstaller {

class ResolveInstallationFilesCloudOperation : public ResolveInstallationFilesOperation {
 public:
  // `injectedAddress` is the program's injected "registration_address".
  // Empty sources take the installed agent's address (its management
  // service) and the logic's CA bundle.
  ResolveInstallationFilesCloudOperation(std::shared_ptr<InstallerLogicBase> logic, std::shared_ptr<CmdLogic> options,
                                         EnterpriseInstaller::ProgressCallback& progress,
                                         std::shared_ptr<EnterpriseInstaller::QueryRetry> retry,
                                         std::string injectedAddress,
                                         std::function<std::wstring()> installedAgentAddress = {},
                                         CaBundleSource caBundle = {});

  std::string GetName() override { return "ResolveInstallationFilesCloudOperation"; }

  // The web location of the installation files; empty: the default one.
  // Errors finding the address (the installed agent's lookup) propagate.
  std::wstring GetWebInstallationFilesLocation();

 protected:
  std::wstring GetInstallationFilesUrl() override { return GetWebInstallationFilesLocation(); }

 private:
  std::shared_ptr<CmdLogic> options_;
  std::string injectedAddress_;
  std::function<std::wstring()> installedAgentAddress_;
  CaBundleSource caBundle_;
};

}  // namespace OrvaInstaller
