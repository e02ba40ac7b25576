/*
 * Builds the function that finds where the installation files are published and hands it to the
 * base operation. Creating it only gathers the sources; the options are read and the server is
 * asked when it is called. The public constructor fills in a missing CA bundle source and
 * delegates to the private one, which keeps its own copy of the function for direct queries.
 */
#include "cloud/installation_files/resolve_installation_files_cloud_operation.h"

#include "cloud/registration_address/registration_address.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {
constexpr char kRegAddressOption[] = "reg-address";
}  // namespace

ResolveInstallationFilesOperation::WebLocation CloudWebInstallationFilesLocation(
    std::shared_ptr<CmdLogic> options, std::string injectedAddress, std::function<std::wstring()> installedAgentAddress,
    CaBundleSource caBundle) {
  if (!options || !caBundle) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  if (!installedAgentAddress) installedAgentAddress = [] { return GetAgentRegistrationAddress(L"agentCore"); };
  // The function shares ownership of options and holds the other sources itself, so it can be
  // called after this scope has ended.
  return [options = std::move(options), injectedAddress = std::move(injectedAddress),
          installedAgentAddress = std::move(installedAgentAddress), caBundle = std::move(caBundle)] {
    RegistrationAddressSources sources;
    sources.optionGiven = options->HasOption(kRegAddressOption);
    if (sources.optionGiven) sources.option = options->GetOption(kRegAddressOption);
    sources.installedAgent = installedAgentAddress;
    sources.injected = injectedAddress;
    const std::string address = FindRegistrationAddress(sources);
    return GetWebInstallationFilesLocation(address, MakeInstallerTls(options->HasOption(kSkipCertVerificationOption), caBundle));
  };
}

// logic and options are copied, not moved: the order in which arguments are evaluated is
// unspecified, and a move could empty logic before InstallerCaBundle reads it.
ResolveInstallationFilesCloudOperation::ResolveInstallationFilesCloudOperation(
    std::shared_ptr<InstallerLogicBase> logic, std::shared_ptr<CmdLogic> options,
    EnterpriseInstaller::ProgressCallback& progress, std::shared_ptr<EnterpriseInstaller::QueryRetry> retry,
    std::string injectedAddress, std::function<std::wstring()> installedAgentAddress, CaBundleSource caBundle)
    : ResolveInstallationFilesCloudOperation(
          logic, options, progress, std::move(retry),
          CloudWebInstallationFilesLocation(options, std::move(injectedAddress), std::move(installedAgentAddress),
                                            caBundle ? std::move(caBundle) : InstallerCaBundle(logic))) {}

// webLocation is copied for the base, which is initialised first, and only then moved into the
// member; moving it into the base would leave nothing for webLocation_.
ResolveInstallationFilesCloudOperation::ResolveInstallationFilesCloudOperation(
    std::shared_ptr<InstallerLogicBase> logic, std::shared_ptr<CmdLogic> options,
    EnterpriseInstaller::ProgressCallback& progress, std::shared_ptr<EnterpriseInstaller::QueryRetry> retry,
    WebLocation webLocation)
    : ResolveInstallationFilesOperation(std::move(logic), std::move(options), progress, std::move(retry), webLocation),
      webLocation_(std::move(webLocation)) {}

}  // namespace OrvaInstaller
