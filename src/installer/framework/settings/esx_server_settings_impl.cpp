#include "installer/framework/settings/esx_server_settings_impl.h"

#include <utility>

#include "core/installer/internal_error.h"
#include "core/strings/text_conversion.h"

namespace OrvaInstaller {

namespace {

class CheckESXServerCredentialsOperation : public EnterpriseInstaller::Operation {
 public:
  CheckESXServerCredentialsOperation(ESXConnectionCheck check, std::wstring host, std::wstring user,
                                     std::wstring password, VirtualWareRaw::ConnectionTrust trust)
      : check_(std::move(check)),
        host_(std::move(host)),
        user_(std::move(user)),
        password_(std::move(password)),
        trust_(std::move(trust)) {}

  std::string GetName() override { return "CheckESXServerCredentialsOperation"; }

  void Execute(EnterpriseInstaller::OperationHandler&) override {
    const Common::Error error = check_(host_, user_, password_, trust_);
    if (error.IsSet()) throw error;
  }

  // The connection attempt cannot be interrupted; it ends by its own time-out.
  void Cancel() override {}

 private:
  ESXConnectionCheck check_;
  std::wstring host_;
  std::wstring user_;
  std::wstring password_;
  VirtualWareRaw::ConnectionTrust trust_;
};

}  // namespace

ESXServerSettingsImpl::ESXServerSettingsImpl(bool required, const EnterpriseInstaller::SpecificationPtr& specification,
                                             EnterpriseInstaller::ComponentExpertPtr expert, ESXConnectionCheck check)
    : required_(required), expert_(std::move(expert)), check_(std::move(check)) {
  if (!specification || !expert_ || !check_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  settings_ = EnterpriseInstaller::EsxServerUnitSettings::Find(*specification);
  files_ = EnterpriseInstaller::InstallationFilesUnitSettings::Find(*specification);
}

bool ESXServerSettingsImpl::IsNeeded() {
  return settings_ && expert_->GetAction(settings_->Unit()) == EnterpriseInstaller::kActionInstall;
}

bool ESXServerSettingsImpl::IsComplete() {
  const std::wstring host = GetHost();
  if (!host.empty() && !GetUser().empty() && !GetPassword().empty()) return true;
  return !required_ && host.empty();
}

std::wstring ESXServerSettingsImpl::GetHost() { return settings_ ? settings_->Host() : L""; }

std::wstring ESXServerSettingsImpl::GetUser() { return settings_ ? settings_->User() : L""; }

std::wstring ESXServerSettingsImpl::GetPassword() { return settings_ ? settings_->Password() : L""; }

void ESXServerSettingsImpl::SetServer(const std::wstring& host, const std::wstring& user,
                                      const std::wstring& password) {
  if (settings_) settings_->SetServer(host, user, password);
}

std::unique_ptr<EnterpriseInstaller::Operation> ESXServerSettingsImpl::CreateCheckOperation(
    const std::wstring& host, const std::wstring& user, const std::wstring& password) {
  // Read when the check is made, as the settings are: an option applied or a
  // thumbprint written since counts.
  VirtualWareRaw::ConnectionTrust trust;
  if (settings_) trust.pinnedFingerprint = Common::WideToUtf8String(settings_->Thumbprint());
  trust.skipVerification = files_ && files_->SkipsHttpsCertVerification();
  return std::make_unique<CheckESXServerCredentialsOperation>(check_, host, user, password, std::move(trust));
}

}  // namespace OrvaInstaller
