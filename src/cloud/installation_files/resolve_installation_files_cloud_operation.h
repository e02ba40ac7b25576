#pragma once

// The resolution of the installation files for this product: when neither
// the option "installation-files" nor a saved configuration names a source,
// the files come from where the cloud account server of the registration
// address publishes them (the default web location when it names none).

#include <functional>
#include <memory>
#include <string>

#include "cloud/installation_files/web_installation_files_location.h"
#include "cloud/tls/installer_tls.h"
#include "installer/operations/resolution/resolve_installation_files_operation.h"

namespace OrvaInstaller {

// The web location the cloud publishes for the registration address (the
// option "reg-address", else the installed agent's, else the injected one);
// empty: the default one. Errors finding the address (the installed agent's
// lookup) propagate.
ResolveInstallationFilesOperation::WebLocation CloudWebInstallationFilesLocation(
    std::shared_ptr<CmdLogic> options, std::string injectedAddress, std::function<std::wstring()> installedAgentAddress,
    CaBundleSource caBundle);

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

  // What the resolution asks when the web is the source.
  std::wstring GetWebInstallationFilesLocation() { return webLocation_(); }

 private:
  ResolveInstallationFilesCloudOperation(std::shared_ptr<InstallerLogicBase> logic, std::shared_ptr<CmdLogic> options,
                                         EnterpriseInstaller::ProgressCallback& progress,
                                         std::shared_ptr<EnterpriseInstaller::QueryRetry> retry,
                                         WebLocation webLocation);

  WebLocation webLocation_;
};

}  // namespace OrvaInstaller
