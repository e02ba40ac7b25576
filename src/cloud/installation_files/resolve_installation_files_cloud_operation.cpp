#include "cloud/installation_files/resolve_installation_files_cloud_operation.h"

#include "cloud/registration_address/registration_address.h"

namespace OrvaInstaller {
namespace {
constexpr char kRegAddressOption[] = "reg-address";
}  // namespace

ResolveInstallationFilesCloudOperation::ResolveInstallationFilesCloudOperation(
    std::shared_ptr<InstallerLogicBase> logic, std::shared_ptr<CmdLogic> options,
    EnterpriseInstaller::ProgressCallback& progress, std::shared_ptr<EnterpriseInstaller::QueryRetry> retry,
    std::string injectedAddress, std::function<std::wstring()> installedAgentAddress, CaBundleSource caBundle)
    : ResolveInstallationFilesOperation(logic, options, progress, std::move(retry)),
      options_(std::move(options)),
      injectedAddress_(std::move(injectedAddress)),
      installedAgentAddress_(std::move(installedAgentAddress)),
      caBundle_(std::move(caBundle)) {
  if (!installedAgentAddress_) installedAgentAddress_ = [] { return GetAgentRegistrationAddress(L"agentCore"); };
  if (!caBundle_) caBundle_ = InstallerCaBundle(std::move(logic));
}

std::wstring ResolveInstallationFilesCloudOperation::GetWebInstallationFilesLocation() {
  RegistrationAddressSources sources;
  sources.optionGiven = options_->HasOption(kRegAddressOption);
  if (sources.optionGiven) sources.option = options_->GetOption(kRegAddressOption);
  sources.installedAgent = installedAgentAddress_;
  sources.injected = injectedAddress_;
  const std::string address = FindRegistrationAddress(sources);
  return OrvaInstaller::GetWebInstallationFilesLocation(address, MakeInstallerTls(*options_, caBundle_));
}

}  // namespace OrvaInstaller
