#include "installer/framework/settings/esx_server_settings_impl.h"

#include <utility>

#include "installer/domain/keys/component_ids.h"
#include "installer/framework/settings/settings_keys.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

namespace Key = SettingsKey;

namespace {

class CheckESXServerCredentialsOperation : public EnterpriseInstaller::Operation {
 public:
  CheckESXServerCredentialsOperation(ESXConnectionCheck check, std::wstring host, std::wstring user,
                                     std::wstring password)
      : check_(std::move(check)), host_(std::move(host)), user_(std::move(user)), password_(std::move(password)) {}

  std::string GetName() override { return "CheckESXServerCredentialsOperation"; }

  void Execute(EnterpriseInstaller::OperationHandler&) override {
    const Common::Error error = check_(host_, user_, password_);
    if (error.IsSet()) throw error;
  }

  // The connection attempt cannot be interrupted; it ends by its own time-out.
  void Cancel() override {}

 private:
  ESXConnectionCheck check_;
  std::wstring host_;
  std::wstring user_;
  std::wstring password_;
};

}  // namespace

ESXServerSettingsImpl::ESXServerSettingsImpl(bool required, const EnterpriseInstaller::SpecificationPtr& specification,
                                             EnterpriseInstaller::ComponentExpertPtr expert, ESXConnectionCheck check)
    : required_(required), expert_(std::move(expert)), check_(std::move(check)) {
  if (!specification || !expert_ || !check_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  unit_ = specification->Find(EnterpriseInstaller::kAgentForEsxId);
}

bool ESXServerSettingsImpl::IsNeeded() {
  return unit_ && expert_->GetAction(unit_) == EnterpriseInstaller::kActionInstall;
}

bool ESXServerSettingsImpl::IsComplete() {
  const std::wstring host = GetHost();
  if (!host.empty() && !GetUser().empty() && !GetPassword().empty()) return true;
  return !required_ && host.empty();
}

std::wstring ESXServerSettingsImpl::GetHost() { return Read(Key::kEsxHost); }

std::wstring ESXServerSettingsImpl::GetUser() { return Read(Key::kEsxUser); }

std::wstring ESXServerSettingsImpl::GetPassword() { return Read(Key::kEsxPassword); }

void ESXServerSettingsImpl::SetServer(const std::wstring& host, const std::wstring& user,
                                      const std::wstring& password) {
  if (!unit_) return;
  unit_->SetProperty(Key::kEsxHost, host);
  unit_->SetProperty(Key::kEsxUser, user);
  unit_->SetProperty(Key::kEsxPassword, password);
}

std::unique_ptr<EnterpriseInstaller::Operation> ESXServerSettingsImpl::CreateCheckOperation(
    const std::wstring& host, const std::wstring& user, const std::wstring& password) {
  return std::make_unique<CheckESXServerCredentialsOperation>(check_, host, user, password);
}

std::wstring ESXServerSettingsImpl::Read(const char* name) const { return unit_ ? unit_->GetProperty(name) : L""; }

}  // namespace OrvaInstaller
